#pragma once
// The display model of display-profile creation: the settings turned into the display white,
// the XYZ of the three primaries and the tone curves of a profile model, and the preview of
// the reference target through that model.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "create/DisplaySettings.h"
#include "platform/MemoryBlock.h"
#include "system/ProfileModel.h"

namespace create {

// The connection-space white.
inline constexpr float kD50[3] = {0.9642f, 1.0f, 0.8249f};

inline constexpr int kPreviewPatchCount = 288;
// Message when the reference patches get no memory.

struct PreviewColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// The preview's grid of 24 columns and 13 rows: rows 0 to 11 show 22 patches each between an
// empty first and last cell, row 12 the last 24 patches.
inline constexpr int kPreviewColumns = 24;
inline constexpr int kPreviewRows = 13;
struct PreviewCell {
  int column = 0;
  int row = 0;
};
PreviewCell PreviewCellOf(int patch);

class DisplayModel {
 public:
  // Creates the model's three 256-entry curves; false after the model's no-memory message.
  bool Create();

  // Reads "DisPreview.REF" of the colour folder into the reference patches (X, Y, Z x 327.67
  // + 0.5 as 16-bit words). Any failure leaves no patches; no memory for them shows 2152.
  void LoadReference(std::string_view colourFolder);
  int PatchCount() const { return patchCount_; }

  // Rebuilds the tone curves and computes the display white and the primaries' XYZ from the
  // settings. When the primaries cannot be solved for the white, the previous ones stay; a
  // white with y = 0 changes nothing. Empty when the primaries were solved, else why they
  // were not. Needs Create.
  std::string ReadSettings(const DisplaySettings& settings);

  // The reference patches' display colours, in set order; empty without patches.
  std::vector<PreviewColour> Preview();

  const float* WhitePoint() const { return model_.parameters.whitePoint; }
  // Red X, Y, Z, then green, then blue.
  const float* Primaries() const { return model_.parameters.primaries; }
  const std::array<ToneCurve, 3>& Curves() const { return curves_; }

 private:
  colour_system::ProfileModel model_;
  std::array<ToneCurve, 3> curves_ = DisplaySettings().ToneCurves();
  platform::MemoryBlock patchBlock_;
  int patchCount_ = 0;
};

}  // namespace create
