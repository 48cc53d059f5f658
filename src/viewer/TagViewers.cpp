/*
 * Displays XYZ, text-like and description tags without writing anything back. Every dialog works
 * on the profile's current tag index, which must therefore be set before the dialog opens, as
 * RunTagEditor does. CurrentTag turns that index into a signature and checks the type. When a read
 * fails, the text and description dialogs leave their fields unfilled, while the XYZ dialog falls
 * back to zeros. The XYZ values are kept as members because each repaint needs them again.
 */
#include "viewer/TagViewers.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "icc/TagParsers.h"
#include "resources/dialogs/ViewerIds.h"

namespace viewer {
namespace {

using namespace resources;

// The side in pixels stands for chromaticity 0 to 1, so the 0.2 between labels is exactly 50
// pixels.
constexpr int kSquare = 250;
// The square sits this far from the picture's left (room for the labels) and bottom.
constexpr int kSquareLeft = 34;
// This margin holds the 4-pixel ticks and the labels that start 5 pixels below the square.
constexpr int kSquareBottom = 24;
constexpr dialogs::Colour kAxisColour{90, 90, 90};
constexpr dialogs::Colour kLocusColour{20, 60, 240};
constexpr dialogs::Colour kCrossColour{220, 30, 30};

std::string Format(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The signature of the tag at the current index when it has `type`, else 0.
icc::Signature CurrentTag(icc::IccProfile& profile, icc::Signature type) {
  const int index = profile.CurrentTagIndex();
  // 0 serves as "no such tag", which callers test before they read.
  return profile.GetTagTypeAt(index) == type ? profile.GetTagSignatureAt(index) : 0;
}

}  // namespace

// Pairs of x and y in order along the curve; the order matters because OnPaint joins neighbours.
// kLocusPoints has to equal the number of pairs, as a larger value would add points at (0, 0).
const double kSpectralLocus[kLocusPoints][2] = {
    {0.1741, 0.0050}, {0.1733, 0.0048}, {0.1714, 0.0051}, {0.1644, 0.0109}, {0.1440, 0.0297},
    {0.0913, 0.1327}, {0.0454, 0.2950}, {0.0082, 0.5384}, {0.0039, 0.6548}, {0.0139, 0.7502},
    {0.0389, 0.8120}, {0.0743, 0.8338}, {0.1142, 0.8262}, {0.1547, 0.8059}, {0.1929, 0.7816},
    {0.2296, 0.7543}, {0.3016, 0.6923}, {0.3731, 0.6245}, {0.5125, 0.4866}, {0.6270, 0.3725},
    {0.7260, 0.2740}, {0.7347, 0.2653}};

XyzViewer::XyzViewer(icc::IccProfile& profile) : Dialog(kXyzViewer), profile_(profile) {}

bool XyzViewer::OnInitDialog() {
  const icc::Signature signature = CurrentTag(profile_, icc::kXyzType);
  // Zeros after a failed read also make the sum in OnPaint 0, so no cross is drawn.
  if (signature == 0 || profile_.GetXyz(signature, x_, y_, z_) != icc::kOk) x_ = y_ = z_ = 0;
  SetText(kXField, Format("%9.4f", x_));
  SetText(kYField, Format("%9.4f", y_));
  SetText(kZField, Format("%9.4f", z_));
  return true;
}

dialogs::Rect XyzViewer::Square() const {
  const dialogs::Rect picture = ControlRect(kTagGraph);
  // Measured up from the picture's bottom edge, so any spare height ends up above the square.
  return {picture.x + kSquareLeft, picture.Bottom() - kSquareBottom - kSquare, kSquare, kSquare};
}

// Adding 0.5 before the cast rounds non-negative values to the nearest pixel. y is subtracted from
// the bottom edge because chromaticity grows upwards and pixels grow downwards.
dialogs::Point XyzViewer::Place(double x, double y) const {
  const dialogs::Rect square = Square();
  return {square.x + static_cast<int>(x * kSquare + 0.5),
          square.Bottom() - static_cast<int>(y * kSquare + 0.5)};
}

// Axes with labels every 0.2, the locus as a closed polygon and the tag's chromaticity as a
// cross; a tag whose X + Y + Z is 0 has no chromaticity and no cross.
void XyzViewer::OnPaint(int id, dialogs::Canvas& canvas) {
  if (id != kTagGraph) return;
  const dialogs::Rect square = Square();
  canvas.FillRectangle(square, dialogs::kWhite);
  canvas.SetPen(dialogs::Pen{kAxisColour, 1});
  canvas.Rectangle(square);
  for (int step = 0; step <= 5; ++step) {
    // Multiplying the step number avoids the error that adding 0.2 repeatedly would build up.
    const double v = 0.2 * step;
    const std::string label = Format("%3.1f", v);
    const dialogs::Point column = Place(v, 0);
    const dialogs::Point row = Place(0, v);
    canvas.Line({column.x, square.Bottom()}, {column.x, square.Bottom() + 4});
    canvas.Line({square.x - 4, row.y}, {square.x, row.y});
    canvas.Text({column.x - 9, square.Bottom() + 5}, label, dialogs::kBlack);
    canvas.Text({square.x - 30, row.y - 7}, label, dialogs::kBlack);
  }
  std::vector<dialogs::Point> locus;
  for (const auto& point : kSpectralLocus) locus.push_back(Place(point[0], point[1]));
  // Repeating the first point draws the straight closing edge from (0.7347, 0.2653) back to
  // (0.1741, 0.0050).
  locus.push_back(locus.front());
  canvas.SetPen(dialogs::Pen{kLocusColour, 1});
  canvas.Polyline(locus);
  const double sum = static_cast<double>(x_) + y_ + z_;
  if (sum == 0) return;
  // For X, Y, Z of 0.9642, 1 and 0.8249 the sum is 2.7891, giving x = 0.3457 and y = 0.3585: the
  // cross is centred 86 pixels right of the square's left edge and 90 above its bottom.
  const dialogs::Point c = Place(x_ / sum, y_ / sum);
  canvas.SetPen(dialogs::Pen{kCrossColour, 1});
  canvas.Line({c.x - 4, c.y}, {c.x + 5, c.y});
  canvas.Line({c.x, c.y - 4}, {c.x, c.y + 5});
}

TextViewer::TextViewer(icc::IccProfile& profile) : Dialog(kTextViewer), profile_(profile) {}

bool TextViewer::OnInitDialog() {
  const icc::Signature type = profile_.GetTagTypeAt(profile_.CurrentTagIndex());
  // One dialog serves three tag types and its wording names 'text', so the other two put their own
  // type there. This comes before any read, so the title is right even when the read fails.
  if (type == icc::kMultiLocalizedType || type == icc::kS15Fixed16ArrayType) {
    SetTitle(icc::NameType(Title(), "'text'", type));
    SetText(kTextTypeLabel, icc::NameType(Text(kTextTypeLabel), "'text'", type));
  }
  if (const icc::Signature records = CurrentTag(profile_, icc::kMultiLocalizedType)) {
    // ShowRecords returns nothing; the comma supplies the true that the dialog expects, whether or
    // not the records could be read.
    return ShowRecords(records), true;
  }
  if (const icc::Signature numbers = CurrentTag(profile_, icc::kS15Fixed16ArrayType)) {
    return ShowNumbers(numbers), true;
  }
  const icc::Signature signature = CurrentTag(profile_, icc::kTextType);
  std::uint32_t length = 0;
  if (signature == 0 || profile_.GetTextLength(signature, length) != icc::kOk) return true;
  // The extra zeroed element leaves room for the terminator, which SetText needs because it is
  // given a bare char pointer.
  std::vector<char> text(length + 1, '\0');
  if (profile_.GetText(signature, text.data(), text.size()) != icc::kOk) return true;
  SetText(kTextLengthField, std::to_string(length));
  SetText(kTextField, text.data());
  return true;
}

// An 'mluc' tag: one line per record, its language and country before its text.
void TextViewer::ShowRecords(icc::Signature signature) {
  std::vector<icc::LocalizedText> records;
  if (profile_.GetMultiLocalized(signature, records) != icc::kOk) return;
  std::string text;
  for (const icc::LocalizedText& record : records) {
    // The emptiness test finds the first record reliably, since every line holds at least "-" and
    // ": " even when its parts are empty.
    if (!text.empty()) text += "\r\n";
    text += record.language + "-" + record.country + ": " + record.text;
  }
  // This counts the bytes of the composed text, with prefixes and line breaks, not the size of the
  // tag.
  SetText(kTextLengthField, std::to_string(text.size()));
  SetText(kTextField, text);
}

// An 'sf32' tag: its numbers, three to a line (the matrices such tags hold are 3 × 3).
void TextViewer::ShowNumbers(icc::Signature signature) {
  std::vector<double> values;
  if (profile_.GetS15Fixed16Array(signature, values) != icc::kOk) return;
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The separator goes before each number except the first, so none trails. Indexes 3 and 6
    // start new lines, and nine values make three rows.
    if (i > 0) text += i % 3 == 0 ? "\r\n" : "  ";
    text += Format("%.6f", values[i]);
  }
  SetText(kTextLengthField, std::to_string(text.size()));
  SetText(kTextField, text);
}

DescriptionViewer::DescriptionViewer(icc::IccProfile& profile)
    : Dialog(kDescriptionViewer), profile_(profile) {}

bool DescriptionViewer::OnInitDialog() {
  const icc::Signature signature = CurrentTag(profile_, icc::kDescriptionType);
  icc::DescriptionParts parts;
  if (signature == 0 || profile_.GetDescriptionParts(signature, parts) != icc::kOk) return true;
  // Counts read from the file are bounded by the tag's size before they size a buffer.
  const std::size_t limit = profile_.GetTagEntryAt(profile_.CurrentTagIndex())->size;
  // With a tag size of 120, a stored count of 4000000 allocates 121 elements. The one added after
  // the bound is for the terminator.
  std::vector<char> ascii(std::min<std::size_t>(parts.asciiCount, limit) + 1, '\0');
  std::vector<std::uint16_t> unicode(std::min<std::size_t>(parts.unicodeCount, limit) + 1, 0);
  std::vector<char> script(parts.scriptCount + 1u, '\0');
  // All three texts come from one call, so a failure in it leaves every field unfilled rather than
  // some of them.
  if (profile_.GetDescriptionTexts(signature, ascii.data(), ascii.size(), unicode.data(),
                                   unicode.size(), script.data(), script.size()) != icc::kOk)
    return true;
  // The lengths shown are the counts stored in the tag, not the bounded buffer sizes.
  SetText(kAsciiLengthField, std::to_string(parts.asciiCount));
  SetText(kAsciiTextField, ascii.data());
  SetText(kUnicodeCodeField, std::to_string(parts.unicodeCode));
  SetText(kUnicodeLengthField, std::to_string(parts.unicodeCount));
  SetText(kUnicodeTextField, icc::Utf16ToUtf8(unicode.data(), unicode.size()));
  SetText(kScriptCodeField, std::to_string(parts.scriptCode));
  SetText(kScriptLengthField, std::to_string(parts.scriptCount));
  SetText(kScriptTextField, script.data());
  return true;
}

}  // namespace viewer
