/*
 * Fills and updates the controls of a four-page view of one lookup-table tag. On opening, each
 * page reads the part it needs into a LutTag, and later events work from that copy. On a table
 * page the typed index, the spin and the channel button all end in ShowEntry, while channel_ also
 * picks the curve that OnPaint draws. On the CLUT page the trackbar positions go through
 * NodeOffset to the values that ShowNode prints. A tag that could not be read gives an empty copy,
 * which the event handlers recognise by its empty tables.
 */
#include "lut/EditLutSheet.h"

#include <cstdio>
#include <string>

#include "platform/FrontEnd.h"
#include "platform/dialogs/CurveGraph.h"
#include "resources/StringTable.h"
#include "resources/dialogs/ViewerIds.h"

namespace lut {
namespace {

using namespace resources;

// A float argument is promoted to double and lands here. A plain int would be ambiguous between
// the two overloads, which is why callers write 0u or unsigned{value}. Text longer than 47
// characters is cut.
std::string Format(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
std::string Format(const char* format, unsigned value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The sheet's title names the two table types; a tag of a pipeline type is named instead.
std::string SheetTitle(icc::IccProfile& profile, int index) {
  const std::string title = platform::LoadText(kViewLutTitle);
  const icc::Signature type = profile.GetTagTypeAt(index);
  if (type != icc::kLutAToBType && type != icc::kLutBToAType) return title;
  return icc::NameType(title, "'mft1','mft2'", type);
}

// The pen of each channel's curve.
dialogs::Colour ChannelColour(int channel) {
  switch (channel) {
    case 0:
      return {20, 60, 240};
    case 1:
      return {240, 60, 240};
    case 2:
      return {245, 245, 40};
    // Channel 3 and any higher channel share this pen.
    default:
      return {20, 250, 20};
  }
}

// Tells ShowNode whether the node values can be decoded as colours; under any other signature they
// appear as the stored numbers.
bool IsConnectionSpaceTable(icc::Signature signature) {
  return signature == icc::MakeSignature("A2B0") || signature == icc::MakeSignature("A2B1") ||
         signature == icc::MakeSignature("A2B2");
}

// A connection-space value of output channel k: Lab for 8-bit tables, Lab or XYZ by the
// profile's connection space for 16-bit ones (another space shows the stored number). Lab of
// a sampled 'mAB ' tag has its own scale: 65535 for L* 100 and a*, b* 127.
std::string Decoded(std::uint16_t value, std::uint32_t k, const LutTag& tag, icc::Signature space) {
  // Tested before the connection space, so 8-bit values are read as Lab whatever the profile says:
  // 255 gives L* 100.0, and 128 gives a* or b* 0.0.
  if (tag.eightBit) return Format("%5.1f", k == 0 ? value * 100.0 / 255.0 : value - 128.0);
  // Must come before the plain Lab case, which would otherwise take sampled tags too. Here 32896
  // gives a* 32896 * 255 / 65535 - 128 = 0.
  if (space == icc::MakeSignature("Lab ") && tag.sampled)
    return Format("%5.3f", k == 0 ? value * 100.0 / 65535.0 : value * 255.0 / 65535.0 - 128.0);
  // In this encoding L* 100 is stored as 65280 (0xFF00) and a* or b* 0 as 32768.
  if (space == icc::MakeSignature("Lab "))
    return Format("%5.3f", k == 0 ? value * 100.0 / 65280.0 : value / 256.0 - 128.0);
  // 32768 stands for 1.0, so the largest stored value prints as 2.000.
  if (space == icc::MakeSignature("XYZ ")) return Format("%5.3f", value / 32768.0);
  return Format("%5u", unsigned{value});
}

}  // namespace

// Treats the positions as digits of a number in base gridPoints. With 17 grid points, 3 outputs
// and positions 1, 2, 3 the node is (1 * 17 + 2) * 17 + 3 = 326 and the offset 978. Each position
// must lie in 0 to gridPoints - 1, which the trackbar ranges ensure for ShowNode.
std::size_t NodeOffset(const std::vector<int>& positions, std::uint32_t gridPoints,
                       std::uint32_t outputs) {
  if (positions.empty() || positions.size() > 4) return 0;
  std::size_t node = 0;
  for (int p : positions) node = node * gridPoints + static_cast<std::size_t>(p);
  return node * outputs;
}

std::vector<dialogs::Point> TableCurve(const std::vector<std::uint16_t>& table, bool eightBit,
                                       int left, int bottom) {
  std::vector<dialogs::Point> points;
  const std::size_t entries = table.size();
  if (entries == 0) return points;
  // 8-bit values already are heights of 0 to 255; 16-bit ones must be scaled to the graph first.
  // Heights are subtracted from bottom because y grows downwards.
  const auto y = [&](std::uint16_t v) { return eightBit ? int{v} : dialogs::HeightOfValue(v); };
  if (eightBit || entries == 256) {
    for (std::size_t i = 0; i < entries; ++i)
      points.push_back({left + static_cast<int>(i), bottom - y(table[i])});
  } else if (entries < 256) {
    // A short table is stretched over the full width: three entries land at x = 0, 127 and 255. A
    // single entry is put at 0, as the division would otherwise be by zero.
    for (std::size_t i = 0; i < entries; ++i) {
      const int x = entries == 1 ? 0 : static_cast<int>(i * 255 / (entries - 1));
      points.push_back({left + x, bottom - y(table[i])});
    }
  } else {
    // A long table is thinned to one entry per column, rounding the index down. With 4096 entries
    // column 1 takes entry 16 and column 255 the last one, 4095.
    for (std::size_t x = 0; x < 256; ++x)
      points.push_back({left + static_cast<int>(x), bottom - y(table[(entries - 1) * x / 255])});
  }
  return points;
}

// The profile is kept by reference and must outlive the page; the tag is not read until
// OnInitDialog.
CEditLutGeneralPage::CEditLutGeneralPage(icc::IccProfile& profile, int index)
    : PropertyPage(kLutGeneralPage), profile_(profile), index_(index) {}

bool CEditLutGeneralPage::OnInitDialog() {
  // This part brings the counts and the matrix without copying any table. After a failed read the
  // fields below show zeros.
  const LutTag tag = ReadLutTag(profile_, index_, LutPart::kGeneral);
  SetText(kLutTypeField, tag.typeText);
  SetText(kLutInputChannelsField, Format("%4d", tag.inputChannels));
  SetText(kLutOutputChannelsField, Format("%4d", tag.outputChannels));
  SetText(kLutGridPointsField, Format("%4d", tag.gridPoints));
  // 'mft1' tables always have 256 entries; the tag stores no counts.
  const bool counted = tag.Valid() && !tag.eightBit;
  SetText(kLutInputEntriesField, Format("%4d", counted ? tag.inputEntries : 0u));
  SetText(kLutOutputEntriesField, Format("%4d", counted ? tag.outputEntries : 0u));
  Enable(kLutInputEntriesField, !tag.eightBit);
  Enable(kLutOutputEntriesField, !tag.eightBit);
  // The nine matrix fields must have consecutive ids in the order of tag.matrix.
  for (int i = 0; i < 9; ++i) SetText(kLutMatrixField + i, Format("%5.2f", tag.matrix[i]));
  return true;
}

// One class serves both pages: the flag picks the dialog here, and later the part to read and the
// tables to show.
CEditLutTablePage::CEditLutTablePage(icc::IccProfile& profile, int index, bool input)
    : PropertyPage(input ? kLutInputPage : kLutOutputPage),
      profile_(profile),
      index_(index),
      input_(input) {}

// The set that this page asked ReadLutTag for; the other one stays empty in its copy.
const std::vector<std::vector<std::uint16_t>>& CEditLutTablePage::Tables() const {
  return input_ ? tag_.inputTables : tag_.outputTables;
}

bool CEditLutTablePage::OnInitDialog() {
  tag_ = ReadLutTag(profile_, index_, input_ ? LutPart::kInputTables : LutPart::kOutputTables);
  const int entries = static_cast<int>(input_ ? tag_.inputEntries : tag_.outputEntries);
  // An unreadable tag has 0 entries, and the lower limit keeps the range at 0 to 0 instead of
  // ending at -1. The tables of a set are equally long, so the range also holds after a change of
  // channel.
  SetRange(kLutIndexSpin, 0, std::max(entries - 1, 0));
  SetText(kLutChannelField, std::to_string(channel_));
  SetText(kLutIndexField, "0");
  ShowEntry(0);
  return true;
}

// Entry `entry` of the current channel; an entry outside the table shows entry 0, a table
// without entries (or no table) shows 0.
void CEditLutTablePage::ShowEntry(int entry) {
  if (Tables().empty() || Tables()[0].empty()) {
    SetText(kLutIndexField, "0");
    SetText(kLutValueField, "0");
    SetText(kLutMemoryField, Format("0x%4X", 0u));
    return;
  }
  // channel_ is a valid index here because OnCommand wraps it at the number of tables.
  const std::vector<std::uint16_t>& table = Tables()[static_cast<std::size_t>(channel_)];
  if (entry < 0 || entry >= static_cast<int>(table.size())) entry = 0;
  const unsigned value = table[static_cast<std::size_t>(entry)];
  SetText(kLutValueField, std::to_string(value));
  // The hexadecimal number is padded with blanks, not zeros: 255 appears as "0x  FF".
  SetText(kLutMemoryField, Format("0x%4X", value));
}

void CEditLutTablePage::OnEditChange(int id) {
  if (id != kLutIndexField || Tables().empty()) return;
  const std::string text = Text(kLutIndexField);
  int entry = 0;
  // At most nine digits are converted, so std::stoi cannot overflow an int. Empty, longer or
  // non-numeric text counts as entry 0.
  if (!text.empty() && text.size() <= 9 &&
      text.find_first_not_of("0123456789") == std::string::npos)
    entry = std::stoi(text);
  const int entries = static_cast<int>(Tables()[0].size());
  if (entry >= entries) entry = 0;
  // Moves the spin along, so that its next step starts from the typed entry.
  SetPosition(kLutIndexSpin, entry);
  ShowEntry(entry);
}

void CEditLutTablePage::OnPositionChange(int id) {
  if (id != kLutIndexSpin || Tables().empty()) return;
  SetText(kLutIndexField, std::to_string(Position(kLutIndexSpin)));
  ShowEntry(Position(kLutIndexSpin));
}

void CEditLutTablePage::OnCommand(int id) {
  if (id != kLutNextChannelButton || Tables().empty()) return;
  // Wraps after the last table: with three channels the button goes 0, 1, 2, 0.
  channel_ = (channel_ + 1) % static_cast<int>(Tables().size());
  SetText(kLutChannelField, std::to_string(channel_));
  SetPosition(kLutIndexSpin, 0);
  SetText(kLutIndexField, "0");
  ShowEntry(0);
  // The curve depends on channel_, so the graph has to be painted again.
  Invalidate(kLutGraph);
}

dialogs::Rect CEditLutTablePage::GraphArea() const {
  return dialogs::TagGraphIn(ControlRect(kLutGraph)).square;
}

// Nine lines each way, 32 positions apart, and the current channel's curve.
void CEditLutTablePage::OnPaint(int id, dialogs::Canvas& canvas) {
  if (id != kLutGraph) return;
  const dialogs::CurveGraph graph{GraphArea()};
  canvas.FillRectangle(graph.square, dialogs::kWhite);
  dialogs::Point crossings[9];
  for (int i = 0; i <= 8; ++i) {
    // The ninth line would fall at 256, one pixel outside the square, and is pulled back to 255.
    const int at = std::min(32 * i, dialogs::kTagGraphSide - 1);
    crossings[i] = {graph.square.x + at, graph.square.y + at};
  }
  // Drawn before the curve, so the curve lies on top; a tag without tables still gets its grid.
  graph.PaintGrid(canvas, dialogs::kBlack, crossings);
  if (Tables().empty()) return;
  canvas.SetPen(dialogs::Pen{ChannelColour(channel_), 1});
  canvas.Polyline(TableCurve(Tables()[static_cast<std::size_t>(channel_)], tag_.eightBit,
                             graph.square.x, graph.BottomRow()));
}

CEditLutCLUTPage::CEditLutCLUTPage(icc::IccProfile& profile, int index)
    : PropertyPage(kLutClutPage), profile_(profile), index_(index) {}

bool CEditLutCLUTPage::OnInitDialog() {
  tag_ = ReadLutTag(profile_, index_, LutPart::kClut);
  const int grid = static_cast<int>(tag_.gridPoints);
  for (int i = 0; i < kLutClutInputs; ++i) {
    const int id = kLutTrackbar + i;
    // One trackbar step is one grid point, so a position can be used directly as a node index. The
    // trackbars need consecutive ids.
    SetRange(id, 0, std::max(grid - 1, 0));
    std::vector<int> ticks;
    for (int t = 0; t < grid; ++t) ticks.push_back(t);
    SetTicks(id, ticks);
    SetPosition(id, 0);
    // An input the tag does not have is greyed out with its label.
    const bool used = i < static_cast<int>(tag_.inputChannels);
    Enable(id, used);
    Enable(kLutInputLabel + i, used);
  }
  for (int k = 0; k < kLutClutOutputs; ++k) {
    const bool used = k < static_cast<int>(tag_.outputChannels);
    Enable(kLutNodeValueField + k, used);
    Enable(kLutNodeMemoryField + k, used);
    Enable(kLutOutputLabel + k, used);
  }
  // Has to follow the loop above, since it reads the trackbar positions.
  ShowNode();
  return true;
}

void CEditLutCLUTPage::OnPositionChange(int id) {
  if (id >= kLutTrackbar && id < kLutTrackbar + kLutClutInputs) ShowNode();
}

void CEditLutCLUTPage::ShowNode() {
  // Without a CLUT there is no node to read, and the value fields are left as they are.
  if (tag_.clut.empty()) return;
  std::vector<int> positions;
  for (std::uint32_t i = 0; i < tag_.inputChannels && i < kLutClutInputs; ++i)
    positions.push_back(Position(kLutTrackbar + static_cast<int>(i)));
  // With more inputs than trackbars the positions cannot name a node. Clearing them makes
  // NodeOffset return 0, so the first node is shown.
  if (tag_.inputChannels > kLutClutInputs) positions.clear();
  const std::size_t offset = NodeOffset(positions, tag_.gridPoints, tag_.outputChannels);
  const bool decoded = IsConnectionSpaceTable(tag_.signature);
  for (std::uint32_t k = 0; k < tag_.outputChannels && k < kLutClutOutputs; ++k) {
    const std::uint16_t value = tag_.clut[offset + k];
    SetText(kLutNodeValueField + static_cast<int>(k),
            decoded ? Decoded(value, k, tag_, profile_.GetConnectionSpace())
                    : Format("%5u", unsigned{value}));
    // The stored number is shown here even when the field beside it holds a decoded value.
    SetText(kLutNodeMemoryField + static_cast<int>(k), Format("0x%4X", unsigned{value}));
  }
}

CEditLutSheet::CEditLutSheet(icc::IccProfile& profile, int index)
    : EditLutPages(profile, index), PropertySheet(SheetTitle(profile, index), dialogs::kOkCancel) {
  // The pages follow the order in which a colour passes through the tables, after the general one.
  AddPage(general);
  AddPage(input);
  AddPage(clut);
  AddPage(output);
}

}  // namespace lut
