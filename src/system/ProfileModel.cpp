/*
 * Evaluates an ICC profile over a whole grid of colours, forward (device values to XYZ or Lab) or
 * inverse, through a matrix with three curves or through the profile's lookup tables. A run stores
 * mode and direction, loads the profile, which chooses between the two models, fills or reads the
 * grids, and releases what was loaded. The curves, primaries, white point and illuminant are
 * members shared by the steps, and some steps rewrite them in place, so each evaluation starts
 * from a fresh load. ReadDisplayProfile bypasses the grids and hands a matrix profile's numbers
 * and inverse curves to the caller.
 */
#include "system/ProfileModel.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/FrontEnd.h"
#include "resources/StringTable.h"
#include "system/ProfileModelNumbers.h"

namespace colour_system {

namespace {

void ShowStop(int id) {
  platform::ShowMessage(id, platform::Icon::kStop, platform::Buttons::kOk);
}

}  // namespace

// ReadDisplayProfile copies this many raw bytes of the parameters into the caller's block, so a
// changed member order, type or padding would change that block's layout without any other error.
static_assert(sizeof(DisplayParameters) == kDisplayParametersSize);
static_assert(offsetof(DisplayParameters, primaries) == 36);

// The two factors multiply to the node count: 17 x 289 = 4913 = 17^3 and 33 x 1089 = 35937 = 33^3
// for the three-channel modes, 289 x 289 = 83521 = 17^4 for the four-channel ones.
GridShape ShapeOfMode(TableMode mode) {
  switch (mode) {
    case TableMode::kRgbToDisplay:
      return {17, 289};
    case TableMode::kRgbToDevice:
      return {33, 1089};
    case TableMode::kCmykToDisplay:
    case TableMode::kCmykToDevice:
      return {289, 289};
  }
  return {};
}

int SourceChannelsOfMode(TableMode mode) {
  return WalksCmykGrid(mode) ? 4 : 3;
}

// Returns 0 when the profile does not load, after LoadProfile has shown the message. The source
// grid holds 3 or 4 words per node depending on the mode, the result grid 3; these sizes are
// checked by assertions only, so the caller must guarantee them in release builds.
int ProfileModel::Evaluate(TableMode evaluationMode, std::span<std::uint16_t> sourceGrid,
                           std::span<std::uint16_t> resultGrid, Direction evaluationDirection,
                           const EvaluationHooks& hooks) {
  const std::size_t nodes = ShapeOfMode(evaluationMode).Nodes();
  assert(sourceGrid.size() >= nodes * SourceChannelsOfMode(evaluationMode));
  assert(resultGrid.size() >= nodes * 3);
  (void)nodes;
  // Both members are set before loading because LoadFrom picks the model, and with it the tags it
  // needs, from them.
  mode = evaluationMode;
  direction = evaluationDirection;
  if (LoadProfile() != 1) return 0;
  if (direction == Direction::kForward) {
    Forward(sourceGrid, resultGrid, hooks);
  } else {
    Inverse(sourceGrid, resultGrid, hooks);
  }
  // A load fills either the tables or the curves, and lutLoaded tells which of the two has to be
  // released.
  if (lutLoaded) {
    ReleaseLut();
  } else {
    ReleaseCurves();
  }
  return 1;
}

// Has to run before the model is used: AdaptToWhite compares the illuminant stored here, and the
// table loading checks the connection space.
void ProfileModel::StoreHeader(const icc::IccProfile& profile) {
  parameters.colourSpace = profile.GetDataColourSpace();
  parameters.connectionSpace = profile.GetConnectionSpace();
  parameters.renderingIntent = profile.GetRenderingIntent();
  profile.GetHeaderIlluminant(parameters.illuminant[0], parameters.illuminant[1],
                              parameters.illuminant[2]);
}

int ProfileModel::LoadProfile() {
  icc::IccProfile profile;
  // A profile that cannot be read keeps no tags; the loads below then fail with the
  // message of their step.
  static_cast<void>(profile.Read(*file));
  if (const int message = LoadFrom(profile); message != 0) {
    ShowStop(message);
    return 0;
  }
  return 1;
}

// A trial load that reports only whether the profile would serve this mode and direction. It
// leaves mode, direction, kind and the parameters changed. Both kinds of storage are released,
// since a load that fails halfway can leave either one allocated.
bool ProfileModel::Loads(icc::IccProfile& profile, TableMode evaluationMode,
                         Direction evaluationDirection) {
  mode = evaluationMode;
  direction = evaluationDirection;
  const bool loaded = LoadFrom(profile) == 0;
  ReleaseLut();
  ReleaseCurves();
  return loaded;
}

// Intents 1 and 2 select their own tag and every other value falls back to digit 0: forward with
// intent 1 gives A2B1, inverse with intent 3 gives B2A0.
icc::Signature ProfileModel::LutTag(Direction direction, std::uint32_t renderingIntent) {
  const char digit =
      renderingIntent == 1 || renderingIntent == 2 ? static_cast<char>('0' + renderingIntent) : '0';
  std::string name = direction == Direction::kForward ? "A2B" : "B2A";
  name += digit;
  return icc::MakeSignature(name);
}

// Returns 0 or the string id of the message to show; the caller decides whether to show it.
// Inverse runs take the model from the mode alone, while a forward kRgbToDisplay run looks at the
// tags and prefers tables to the matrix when both are present.
int ProfileModel::LoadFrom(icc::IccProfile& profile) {
  StoreHeader(profile);
  if (direction == Direction::kInverse) {
    if (mode == TableMode::kRgbToDevice || mode == TableMode::kCmykToDevice) {
      kind = ModelKind::kLut;
      return LoadLut(profile) == 0 ? 0 : resources::kReadProfileError;
    }
    kind = ModelKind::kMatrixCurves;
    return LoadMatrixCurves(profile) == 0 ? 0 : resources::kProfileDataError;
  }

  if (WalksCmykGrid(mode)) {
    kind = ModelKind::kLut;
  } else if (mode == TableMode::kRgbToDevice) {
    // The display profile is always evaluated through its matrix.
    kind = ModelKind::kMatrixCurves;
  } else if (profile.HasTag(icc::MakeSignature("A2B0")) ||
             profile.HasTag(icc::MakeSignature("A2B1")) ||
             profile.HasTag(icc::MakeSignature("A2B2"))) {
    kind = ModelKind::kLut;
  } else if (profile.HasTag(icc::MakeSignature("gXYZ")) &&
             profile.HasTag(icc::MakeSignature("gTRC")) &&
             profile.HasTag(icc::MakeSignature("bXYZ")) &&
             profile.HasTag(icc::MakeSignature("bTRC")) &&
             profile.HasTag(icc::MakeSignature("rXYZ")) &&
             profile.HasTag(icc::MakeSignature("rTRC"))) {
    // The test above does not cover the white point, which LoadMatrixCurves also requires, so a
    // profile lacking only that tag gets this kind and then fails with the read error.
    kind = ModelKind::kMatrixCurves;
  } else {
    kind = ModelKind::kUnusable;
    return resources::kInvalidProfile;
  }
  const int loaded = kind == ModelKind::kLut ? LoadLut(profile) : LoadMatrixCurves(profile);
  return loaded == 0 ? 0 : resources::kReadProfileError;
}

// Stores the primaries one after the other, X, Y, Z of red in p[0] to p[2], then green, then blue.
// The matrix code relies on this order: a row of the RGB to XYZ product takes every third element,
// such as m[0], m[3], m[6]. The first missing tag ends the load with -1, leaving earlier values
// stored.
int ProfileModel::LoadMatrixCurves(icc::IccProfile& profile) {
  float* const p = parameters.primaries;
  float* const w = parameters.whitePoint;
  if (profile.GetXyz(icc::MakeSignature("wtpt"), w[0], w[1], w[2]) != 0) return -1;
  if (profile.GetXyz(icc::MakeSignature("rXYZ"), p[0], p[1], p[2]) != 0) return -1;
  if (profile.GetXyz(icc::MakeSignature("gXYZ"), p[3], p[4], p[5]) != 0) return -1;
  if (profile.GetXyz(icc::MakeSignature("bXYZ"), p[6], p[7], p[8]) != 0) return -1;
  if (CreateCurves(kCurveEntries, kCurveEntries, kCurveEntries) != 0) return -1;
  const char* const tags[3] = {"rTRC", "gTRC", "bTRC"};
  for (int c = 0; c < 3; ++c) {
    std::uint16_t table[kCurveEntries];
    if (profile.CurveToTable(icc::MakeSignature(tags[c]), table) != 0) return -1;
    std::memcpy(curves_[c], table, sizeof table);
  }
  return 0;
}

int ProfileModel::CreateCurves(std::uint32_t redCount, std::uint32_t greenCount,
                               std::uint32_t blueCount) {
  // Frees the blocks of an earlier load first, so loading repeatedly does not pile up memory.
  ReleaseCurves();
  const std::uint32_t counts[3] = {redCount, greenCount, blueCount};
  for (int c = 0; c < 3; ++c) {
    // Two bytes per 16-bit entry, so 256 entries take 512 bytes.
    curveBlocks_[c] = platform::MemoryBlock::Allocate(std::size_t{2} * counts[c]);
    curves_[c] = static_cast<std::uint16_t*>(curveBlocks_[c].Lock());
    if (curves_[c] == nullptr) {
      ReleaseCurves();
      ShowStop(resources::kNoEnoughMemory);
      return -1;
    }
  }
  return 0;
}

void ProfileModel::ReleaseCurves() {
  for (int c = 0; c < 3; ++c) {
    curveBlocks_[c].Free();
    curves_[c] = nullptr;
  }
}

void ProfileModel::Forward(std::span<std::uint16_t> sourceGrid, std::span<std::uint16_t> resultGrid,
                           const EvaluationHooks& hooks) {
  if (!WalksCmykGrid(mode) && kind == ModelKind::kMatrixCurves) {
    ForwardMatrix(sourceGrid, resultGrid, ShapeOfMode(mode).Nodes(), hooks);
  } else {
    ForwardLut(sourceGrid, resultGrid, LutShape(), hooks);
  }
}

// The display modes read the XYZ words that the result grid already holds and ignore the source
// grid, so a forward pass must have filled it. The split between matrix and tables matches the one
// LoadFrom makes for inverse runs.
int ProfileModel::Inverse(std::span<std::uint16_t> sourceGrid, std::span<std::uint16_t> resultGrid,
                          const EvaluationHooks& hooks) {
  switch (mode) {
    case TableMode::kRgbToDisplay:
      return InverseMatrix(289, 17, resultGrid, nullptr, true, hooks);
    case TableMode::kCmykToDisplay:
      return InverseMatrix(289, 289, resultGrid, nullptr, false, hooks);
    default:
      return InverseLut(sourceGrid, resultGrid, LutShape(), hooks);
  }
}

// Scales X, Y and Z of each primary by white point over illuminant, unless the illuminant is
// within 0.01 of D50 on all three axes: X = 0.96 counts as near 0.9642, X = 0.95 does not. The
// primaries are overwritten, so a second call without a new load would scale them twice.
void ProfileModel::AdaptToWhite() {
  const float* const i = parameters.illuminant;
  const auto near = [](double difference) { return difference > -0.01 && difference < 0.01; };
  if (near(i[0] - 0.9642) && near(i[1] - 1.0) && near(i[2] - 0.8249)) return;
  const float* const w = parameters.whitePoint;
  float* const p = parameters.primaries;
  for (int primary = 0; primary < 3; ++primary) {
    for (int component = 0; component < 3; ++component) {
      float& value = p[3 * primary + component];
      value = NarrowToFloat(value * (static_cast<double>(w[component]) / i[component]));
    }
  }
}

// The products are summed in double and narrowed once at the end; callers compare the float result
// with exactly 0 to reject primaries that cannot be inverted.
float ProfileModel::PrimariesDeterminant() const {
  const float* const m = parameters.primaries;
  const double d =
      static_cast<double>(m[0]) * m[4] * m[8] + static_cast<double>(m[2]) * m[3] * m[7] +
      static_cast<double>(m[1]) * m[5] * m[6] - static_cast<double>(m[2]) * m[4] * m[6] -
      static_cast<double>(m[1]) * m[3] * m[8] - static_cast<double>(m[0]) * m[5] * m[7];
  return NarrowToFloat(d);
}

// Each channel goes through its curve to a linear 0 ... 1 value, then through the primaries to
// XYZ. kRgbToDisplay stores XYZ words, which InverseMatrix later reads; kRgbToDevice stores Lab
// bytes and passes the finished grid to the lab hook.
void ProfileModel::ForwardMatrix(std::span<const std::uint16_t> source,
                                 std::span<std::uint16_t> result, int nodes,
                                 const EvaluationHooks& hooks) {
  if (WalksCmykGrid(mode)) return;
  AdaptToWhite();
  const float* const m = parameters.primaries;
  for (int n = 0; n < nodes; ++n) {
    const std::uint16_t* const s = &source[3 * static_cast<std::size_t>(n)];
    std::uint16_t* const out = &result[3 * static_cast<std::size_t>(n)];
    const double r = curves_[0][LimitIndex(s[0])] / 65535.0;
    const double g = curves_[1][LimitIndex(s[1])] / 65535.0;
    const double b = curves_[2][LimitIndex(s[2])] / 65535.0;
    const double x = m[0] * r + m[3] * g + m[6] * b;
    const double y = m[1] * r + m[4] * g + m[7] * b;
    const double z = m[2] * r + m[5] * g + m[8] * b;
    if (mode == TableMode::kRgbToDisplay) {
      out[0] = XyzWord(x);
      out[1] = XyzWord(y);
      out[2] = XyzWord(z);
      continue;
    }
    // Lab bytes without the linear segment near black.
    const double fy = std::cbrt(y);
    // Lightness stays 0 for very dark colours, where 116 times the cube root is below 16 (Y under
    // about 0.0026). Y above 1 is held at L* 100. L* is cut to a whole number before scaling, so
    // 49 becomes 49 x 255 / 100 = 124 and 100 becomes 255.
    int lightness = 0;
    if (y > 0.0001) {
      const double t = std::min(116.0 * fy, 116.0);
      if (t >= 16.0) lightness = TruncateLimited(t - 16.0, 0, 100) * 255 / 100;
    }
    out[0] = static_cast<std::uint16_t>(lightness);
    out[1] = static_cast<std::uint16_t>(
        TruncateLimited(500.0 * (std::cbrt(x / 0.9642) - fy), -128, 127) + 128);
    out[2] = static_cast<std::uint16_t>(
        TruncateLimited(200.0 * (fy - std::cbrt(z / 0.8249)), -128, 127) + 128);
  }
  if (mode == TableMode::kRgbToDevice && hooks.lab)
    hooks.lab(result.first(3 * static_cast<std::size_t>(nodes)));
}

// Turns a curve from index to 16-bit value into one from 0 ... 255 level to index. Levels that no
// entry reaches keep kNoCurveValue, and the reader must deal with them, as InverseMatrix does by
// stepping down.
void ProfileModel::InvertCurve(std::span<const std::uint16_t, kCurveEntries> curve,
                               std::span<std::uint16_t, kCurveEntries> inverse) {
  // trunc(c / 65535 x 255), exactly, in integers.
  const auto level = [](std::uint16_t c) {
    // Amounts to c / 257 rounded down, so 32768 gives level 127. The largest product, 65535 x 255,
    // fits in 32 bits.
    return static_cast<int>(std::uint32_t{c} * 255 / 65535);
  };
  std::fill(inverse.begin(), inverse.end(), kNoCurveValue);
  for (int k = 0; k <= level(curve[0]); ++k) inverse[k] = 0;
  // When several entries share a level the last one wins: if entries 10 and 11 both hold 514,
  // level 2 maps to 11. The loop after this runs last on purpose, so levels from the curve's end
  // upwards map to 255 whatever was stored there.
  for (int i = 1; i < 255; ++i) inverse[level(curve[i])] = static_cast<std::uint16_t>(i);
  for (int k = level(curve[255]); k < kCurveEntries; ++k) inverse[k] = 255;
}

// Maps XYZ words back to device bytes, one row of nodes at a time. Rows go to the destination
// buffer if there is one, otherwise to the mainResult hook. Returns 0 with a message when the
// primaries have no inverse.
int ProfileModel::InverseMatrix(int width, int height, std::span<const std::uint16_t> xyz,
                                std::uint8_t* destination, bool copyProfile,
                                const EvaluationHooks& hooks) {
  AdaptToWhite();
  determinant = PrimariesDeterminant();
  if (determinant == 0.0f) {
    ShowStop(resources::kProfileDataError);
    return 0;
  }
  std::uint16_t inverted[3][kCurveEntries];
  for (int c = 0; c < 3; ++c) {
    InvertCurve(std::span<const std::uint16_t, kCurveEntries>(curves_[c], kCurveEntries),
                inverted[c]);
  }

  const float* const m = parameters.primaries;
  const auto product = [m](int a, int b) { return static_cast<double>(m[a]) * m[b]; };
  // Rows of the adjugate: r, g, b from X, Y, Z.
  const double adjugate[3][3] = {
      {product(4, 8) - product(5, 7), product(5, 6) - product(3, 8), product(3, 7) - product(4, 6)},
      {product(2, 7) - product(1, 8), product(0, 8) - product(2, 6), product(1, 6) - product(0, 7)},
      {product(1, 5) - product(2, 4), product(2, 3) - product(0, 5), product(0, 4) - product(1, 3)},
  };
  const ResultShape shape{width, height, 3};
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t node = static_cast<std::size_t>(y) * width + x;
      // A word of 32767 stands for 1.0 here.
      const double in[3] = {xyz[3 * node] / 32767.0, xyz[3 * node + 1] / 32767.0,
                            xyz[3 * node + 2] / 32767.0};
      for (int c = 0; c < 3; ++c) {
        double component = adjugate[c][0] * in[0] + adjugate[c][1] * in[1] + adjugate[c][2] * in[2];
        // Divided before a negative component becomes 0: primaries in an order whose
        // determinant is negative (red and green swapped) give negative adjugate rows. With a
        // positive determinant the order makes no difference.
        component /= determinant;
        if (component < 0.0) component = 0.0;
        // A component beyond 1 stays inside the curve.
        int index = TruncateLimited(255.0f * component, 0, 255);
        // A gap in the inverse curve takes the nearest filled level below it. The search cannot
        // run off the table, because InvertCurve fills level 0 for any curve.
        std::uint16_t value = inverted[c][index];
        while (value == kNoCurveValue && index > 0) value = inverted[c][--index];
        row[3 * x + c] = static_cast<std::uint8_t>(value & 0xFF);
      }
    }
    // The row buffer is reused for the next row, so its contents hold only for the duration of the
    // hook call.
    if (destination != nullptr) {
      std::memcpy(destination + static_cast<std::size_t>(y) * row.size(), row.data(), row.size());
    } else if (hooks.mainResult) {
      hooks.mainResult(shape, y, row);
    }
  }
  // From here on the members hold the inverse curves, gaps included, in place of the profile's
  // own. They are swapped only after the last row and before the copyProfile hook runs.
  for (int c = 0; c < 3; ++c) std::memcpy(curves_[c], inverted[c], sizeof inverted[c]);
  if (copyProfile && hooks.copyProfile) hooks.copyProfile();
  return 1;
}

// Fills the caller's tables with inverse curves in which unreached levels still hold
// kNoCurveValue. The model's own curves stay allocated and in forward form afterwards.
int ProfileModel::ReadDisplayProfile(platform::File& profileFile, std::span<std::uint16_t, 256> red,
                                     std::span<std::uint16_t, 256> green,
                                     std::span<std::uint16_t, 256> blue,
                                     std::span<std::uint8_t, kDisplayParametersSize> block,
                                     float& determinantOut) {
  file = &profileFile;
  icc::IccProfile profile;
  static_cast<void>(profile.Read(profileFile));  // as in LoadProfile
  StoreHeader(profile);
  if (LoadMatrixCurves(profile) != 0) {
    ShowStop(resources::kProfileDataError);
    return 0;
  }
  // Copied before AdaptToWhite, so the block carries the primaries as the profile states them,
  // while the determinant belongs to the adapted ones. The block is therefore already written when
  // a zero determinant makes the call return 0.
  std::memcpy(block.data(), &parameters, kDisplayParametersSize);
  AdaptToWhite();
  determinant = PrimariesDeterminant();
  if (determinant == 0.0f) {
    ShowStop(resources::kProfileDataError);
    return 0;
  }
  determinantOut = determinant;
  const std::span<std::uint16_t, 256> out[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c) {
    InvertCurve(std::span<const std::uint16_t, kCurveEntries>(curves_[c], kCurveEntries), out[c]);
  }
  return 1;
}

}  // namespace colour_system
