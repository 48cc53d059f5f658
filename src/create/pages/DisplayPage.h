#pragma once
// The display profile page: the phosphors, the white point, the ambient light and the tone
// curves, with the curve graph (five draggable handles in point mode) and the preview of the
// reference target through the display model; Next writes the display tags and leads to the
// save page.

#include <any>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "create/DisplayModel.h"
#include "create/DisplaySettings.h"
#include "platform/dialogs/CurveGraph.h"
#include "wizard/WizardPage.h"

namespace create_pages {

class DisplayPage : public wizard::WizardPage {
 public:
  DisplayPage();
  const create::DisplaySettings& Settings() const { return settings_; }
  // The colours the preview shows, in set order (empty without reference patches).
  const std::vector<create::PreviewColour>& PreviewColours() const { return preview_; }
  // The graph's square: its left edge, its bottom row, its width in pixels (from the left edge
  // to the last handle) and side (the width + 1).
  struct Graph {
    int left = 0;
    int bottom = 0;
    int side = 0;
    int width = 0;
    dialogs::Point Handle(int k, std::uint16_t value) const;
    // The five handles of a curve, at its control positions.
    std::array<dialogs::Point, 5> Handles(const create::ToneCurve& curve) const;
    // The pixels the graph covers: `side` columns and side + 1 rows, 65535 on the top row.
    dialogs::CurveGraph Drawn() const;
  };
  Graph GraphGeometry() const;

 protected:
  bool OnInitDialog() override;
  std::any KeptData() const override;
  void OnCommand(int id) override;
  void OnEditChange(int id) override;
  void OnSelectionChange(int id) override;
  void OnPaint(int id, dialogs::Canvas& canvas) override;
  void OnMouseDown(int id, dialogs::Point at) override;
  void OnMouseMove(int id, dialogs::Point at) override;
  void OnMouseUp(int id, dialogs::Point at) override;

 private:
  void ShowChromaticities();
  void ShowGammas();
  void ChromaticityTyped(int id);
  void GammaTyped(int id);
  void ChooseAmbientLight();
  void GammaMode();
  void ChannelChosen(int radio);
  void PointMode();
  // The reason the fields cannot be taken and the field to correct, or nothing when they can.
  struct Problem {
    std::string reason;
    int field = 0;
  };
  std::optional<Problem> Invalid() const;
  void Preview();
  void Next();
  void CurvesChanged();

  // The channel the graph shows and the handles edit (0 red, 1 green, 2 blue); with "Same
  // with 3 channel" the handles edit all three.
  int ShownChannel() const;
  bool EditsAllChannels() const;
  void PaintGraph(dialogs::Canvas& canvas) const;
  void PaintPreview(dialogs::Canvas& canvas) const;
  void Drag(dialogs::Point at);

  create::DisplaySettings settings_;
  create::DisplayModel model_;
  std::array<create::ToneCurve, 3> curves_ = settings_.ToneCurves();
  std::vector<create::PreviewColour> preview_;
  int draggedHandle_ = -1;
};

}  // namespace create_pages
