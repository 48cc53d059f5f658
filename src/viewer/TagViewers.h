#pragma once
// The read-only viewers of the tag at the profile's current tag index: an XYZ tag with its
// chromaticity on a diagram, a text tag and a description tag.

#include "icc/IccProfile.h"
#include "platform/dialogs/Dialog.h"

namespace viewer {

// The spectral locus of the chromaticity diagram, in drawing order.
inline constexpr int kLocusPoints = 22;
extern const double kSpectralLocus[kLocusPoints][2];

class XyzViewer : public dialogs::Dialog {
 public:
  explicit XyzViewer(icc::IccProfile& profile);
  // The diagram's 250 × 250-pixel square in the dialog's pixels.
  dialogs::Rect Square() const;
  // A chromaticity's pixel in the square: column trunc(x·250 + 0.5), row as many from the
  // bottom.
  dialogs::Point Place(double x, double y) const;

 protected:
  bool OnInitDialog() override;
  void OnPaint(int id, dialogs::Canvas& canvas) override;

 private:
  icc::IccProfile& profile_;
  float x_ = 0, y_ = 0, z_ = 0;
};

class TextViewer : public dialogs::Dialog {
 public:
  // Also shows an 'mluc' tag's records and an 'sf32' tag's numbers as text, its title and type
  // label naming the tag's type.
  explicit TextViewer(icc::IccProfile& profile);

 protected:
  bool OnInitDialog() override;

 private:
  void ShowRecords(icc::Signature signature);
  void ShowNumbers(icc::Signature signature);

  icc::IccProfile& profile_;
};

class DescriptionViewer : public dialogs::Dialog {
 public:
  explicit DescriptionViewer(icc::IccProfile& profile);

 protected:
  bool OnInitDialog() override;

 private:
  icc::IccProfile& profile_;
};

}  // namespace viewer
