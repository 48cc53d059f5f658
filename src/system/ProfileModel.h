#pragma once
// Evaluates one ICC profile over a whole grid of colours: forward (device values to the
// connection space) through the primaries matrix and tone curves or an 'A2Bn' table, or
// inverse (connection space to device values) through the inverted matrix and curves or a
// 'B2An' table. The same object, with curves and primaries filled in by hand, is the display
// model of display-profile creation, and it reads the display data of the Lab->RGB converter.
//
// Values travel between the steps as 16-bit numbers in one of three encodings: device samples
// (0 ... 255), Lab bytes (L* x 255 / 100, a* + 128, b* + 128) and XYZ words (trunc(32767 x X)
// with white Y = 1.0).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "icc/IccProfile.h"
#include "icc/IccSignature.h"
#include "platform/File.h"
#include "platform/MemoryBlock.h"
#include "system/TableMode.h"

namespace colour_system {

// String resources of the model's messages (all shown with a stop icon).

inline constexpr int kCurveEntries = 256;
// The value of an inverted curve entry that no device level reaches.
inline constexpr std::uint16_t kNoCurveValue = 65533;

// The grid a mode evaluates.
struct GridShape {
  int rows = 0;
  int nodesPerRow = 0;
  int Nodes() const { return rows * nodesPerRow; }
};
GridShape ShapeOfMode(TableMode mode);
// Values per node of the source grid of a mode (3 RGB, 4 CMYK); the result grid has 3.
int SourceChannelsOfMode(TableMode mode);

enum class Direction : std::uint16_t { kForward = 0, kInverse = 1 };

// The kinds of profile evaluation a source model can use.
enum class ModelKind : std::uint16_t { kUnusable = 0, kMatrixCurves = 1, kLut = 2 };

// The rows of an inverse result: `height` rows of `width` nodes with `samplesPerNode` bytes
// each (the low byte of every 16-bit result value).
struct ResultShape {
  int width = 0;
  int height = 0;
  int samplesPerNode = 0;
};
using RowSink =
    std::function<void(const ResultShape& shape, int row, std::span<const std::uint8_t> bytes)>;

// What the caller of Evaluate receives on the way.
struct EvaluationHooks {
  // The Lab-byte result of a forward evaluation (mode 1, and mode 2 from a non-RGB profile),
  // three values per node.
  std::function<void(std::span<const std::uint16_t> labBytes)> lab;
  // The rows of an inverse result.
  RowSink mainResult;
  // When set, an inverse table evaluation of a non-RGB profile runs a second pass on the
  // source grid taken as Lab bytes and hands its rows here.
  RowSink secondResult;
  // Mode 0, after the inverse result: copies the destination profile file.
  std::function<void()> copyProfile;
};

// The display parameter block: the model's fields from colourSpace through lutCounts, as
// the display reader hands them out (92 bytes, the primaries at bytes 36 to 71).
struct DisplayParameters {
  icc::Signature colourSpace = 0;
  icc::Signature connectionSpace = 0;
  std::uint32_t renderingIntent = 0;
  float illuminant[3] = {};
  float whitePoint[3] = {};
  float primaries[9] = {};          // rXYZ X, Y, Z, then gXYZ, then bXYZ
  std::uint32_t lutCounts[5] = {};  // inputChannels, inputEntries, outputChannels,
                                    // outputEntries, gridPoints
};
inline constexpr std::size_t kDisplayParametersSize = 92;

class ProfileModel {
 public:
  ProfileModel() = default;
  ProfileModel(const ProfileModel&) = delete;
  ProfileModel& operator=(const ProfileModel&) = delete;
  virtual ~ProfileModel() = default;

  // Loads the profile from `file`, evaluates it over the grid of `mode` in the direction and
  // releases what it loaded. The source grid holds SourceChannelsOfMode values per node,
  // the result grid 3, for ShapeOfMode(mode).Nodes() nodes. A forward evaluation writes the
  // result grid (and may pass the source grid through the input tables in place); an inverse
  // one reads the result grid (and may change it in place) and hands its rows to the hooks.
  // 1, or 0 when the profile cannot be loaded (the message is shown).
  int Evaluate(TableMode mode, std::span<std::uint16_t> sourceGrid,
               std::span<std::uint16_t> resultGrid, Direction direction,
               const EvaluationHooks& hooks);

  // Reads the profile from `file` and loads what `mode` and `direction` need. 1 or 0.
  int LoadProfile();
  // Whether the profile loads for the mode and direction as an evaluation would load it,
  // without a message (but the no-memory one); what was loaded is released. The header data,
  // white point and primaries stay in `parameters`.
  bool Loads(icc::IccProfile& profile, TableMode mode, Direction direction);
  // The lookup table a direction evaluates: 'A2B' (forward) or 'B2A' and the digit of the
  // rendering intent when it is 1 or 2, else "0".
  static icc::Signature LutTag(Direction direction, std::uint32_t renderingIntent);
  // 'wtpt', the primaries and the three tone curves. 0 or -1.
  int LoadMatrixCurves(icc::IccProfile& profile);
  // The lookup table of the direction and rendering intent, on the 0 ... 255 scale. 0 or -1.
  int LoadLut(icc::IccProfile& profile);
  // Three zero-filled curves of the entry counts. 0, or -1 after the no-memory message.
  // The evaluation reads kCurveEntries entries of each curve.
  int CreateCurves(std::uint32_t redCount, std::uint32_t greenCount, std::uint32_t blueCount);
  void ReleaseCurves();
  void ReleaseLut();

  void Forward(std::span<std::uint16_t> sourceGrid, std::span<std::uint16_t> resultGrid,
               const EvaluationHooks& hooks);
  int Inverse(std::span<std::uint16_t> sourceGrid, std::span<std::uint16_t> resultGrid,
              const EvaluationHooks& hooks);

  // Modes 0 and 1: XYZ words (mode 0) or Lab bytes (mode 1, then the Lab hook) of `nodes`
  // RGB nodes.
  void ForwardMatrix(std::span<const std::uint16_t> source, std::span<std::uint16_t> result,
                     int nodes, const EvaluationHooks& hooks);
  // The grid a table evaluation of the loaded mode, direction and colour space walks.
  GridShape LutShape() const;
  // Through the lookup table, `shape` nodes: Lab bytes, then (except in mode 3) XYZ words.
  void ForwardLut(std::span<std::uint16_t> source, std::span<std::uint16_t> result, GridShape shape,
                  const EvaluationHooks& hooks);
  // XYZ words to display RGB bytes, width x height nodes: rows to `destination` (width x 3
  // bytes each) when given, else to the main result sink. 1, or 0 for a singular matrix.
  int InverseMatrix(int width, int height, std::span<const std::uint16_t> xyz,
                    std::uint8_t* destination, bool copyProfile, const EvaluationHooks& hooks);
  // Lab bytes of `shape` nodes through the lookup table to device values, in rows of
  // shape.nodesPerRow. 1, or 0 without memory.
  int InverseLut(std::span<std::uint16_t> sourceGrid, std::span<std::uint16_t> resultGrid,
                 GridShape shape, const EvaluationHooks& hooks);

  // The determinant of the primaries; 0 when the matrix is singular.
  float PrimariesDeterminant() const;
  // Scales the primaries from the header illuminant to the white point, unless the
  // illuminant is D50 within 0.01 per component.
  void AdaptToWhite();
  // The inverse of a 256-entry curve: entry v = the device level whose value reaches v,
  // kNoCurveValue where none does.
  static void InvertCurve(std::span<const std::uint16_t, kCurveEntries> curve,
                          std::span<std::uint16_t, kCurveEntries> inverse);

  // The display reader: from the open display profile, the three inverted tone curves, the
  // parameter block (before adaptation) and the determinant of the adapted matrix. 1 or 0.
  int ReadDisplayProfile(platform::File& profileFile, std::span<std::uint16_t, 256> red,
                         std::span<std::uint16_t, 256> green, std::span<std::uint16_t, 256> blue,
                         std::span<std::uint8_t, kDisplayParametersSize> block,
                         float& determinantOut);

  std::uint16_t* RedCurve() const { return curves_[0]; }
  std::uint16_t* GreenCurve() const { return curves_[1]; }
  std::uint16_t* BlueCurve() const { return curves_[2]; }

  // --- state ------------------------------------------------------------------------------
  TableMode mode = TableMode::kRgbToDisplay;
  Direction direction = Direction::kForward;
  float determinant = 0.0f;
  platform::File* file = nullptr;  // the open profile, set by the caller before evaluation
  bool lutLoaded = false;
  ModelKind kind = ModelKind::kUnusable;
  DisplayParameters parameters;  // header data, white point, primaries and table counts
  float lutMatrix[9] = {};

 private:
  void StoreHeader(const icc::IccProfile& profile);
  // Loads what `mode` and `direction` need: 0, or the id of the message of the failure.
  int LoadFrom(icc::IccProfile& profile);
  int LoadLut16(icc::IccProfile& profile, icc::Signature tag);
  int LoadLut8(icc::IccProfile& profile, icc::Signature tag);
  // An 'mAB ' (forward) or 'mBA ' (inverse) tag brought to the model's tables.
  int LoadLutAToB(icc::IccProfile& profile, icc::Signature tag);
  // The steps of an 'mAB ' or 'mBA ' tag (or of an 'mft1'/'mft2' tag put in that form),
  // sampled onto the model's tables.
  int LoadSampledLut(const icc::LutAToB& lut);
  int AllocateLut();
  // Input and output channels the evaluation of the loaded mode and direction uses.
  std::uint32_t EvaluationInputs() const;
  std::uint32_t EvaluationOutputs() const;
  // Replaces each of the first `channels` values v of each node by table entry (channel, v);
  // with lowerBlack the fourth value is then lowered by 3 (to 0 from 3 down).
  static void PassThroughTables(std::uint16_t* values, int nodes, int channels,
                                const std::uint16_t* tables, bool lowerBlack);
  // Simplex interpolation of the CLUT: `nodes` nodes of `inputs` values to `outputs` values.
  void InterpolateClut(const std::uint16_t* in, int nodes, int inputs, std::uint16_t* out,
                       int outputs) const;
  // One InverseLut pass over `nodes` nodes of 3 Lab values, to `result`.
  void InverseLutPass(std::uint16_t* lab, int nodes, std::uint16_t* result, int outputs) const;
  bool FourInputs() const;

  platform::MemoryBlock curveBlocks_[3];
  std::uint16_t* curves_[3] = {};
  platform::MemoryBlock inputTablesBlock_;
  platform::MemoryBlock outputTablesBlock_;
  platform::MemoryBlock clutBlock_;
  std::uint16_t* inputTables_ = nullptr;   // inputChannels x 256
  std::uint16_t* outputTables_ = nullptr;  // outputChannels x 256
  std::uint16_t* clut_ = nullptr;          // outputChannels x gridPoints^inputChannels
};

}  // namespace colour_system
