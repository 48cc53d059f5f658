// Fuzzes the profile model on fuzzed profiles: the first byte chooses the mode (bits 0-1), the
// direction (bit 2) and whether the display reader runs too (bit 3); the rest is the profile
// file. The profile is loaded as for an evaluation and then evaluated over 16 nodes.

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/RecordingFrontEnd.h"
#include "system/ProfileModel.h"

namespace {

using colour_system::Direction;
using colour_system::GridShape;
using colour_system::ModelKind;
using colour_system::ProfileModel;
using colour_system::TableMode;

constexpr GridShape kTinyGrid{1, 16};

const std::string& ProfilePath() {
  static const std::string path = "/tmp/fuzz_profile_model_" + std::to_string(::getpid()) + ".icm";
  return path;
}

bool WriteProfile(const std::uint8_t* data, std::size_t size) {
  std::FILE* out = std::fopen(ProfilePath().c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
  std::fclose(out);
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const TableMode mode = *colour_system::TableModeOf(data[0] & 3);
  const Direction direction = (data[0] & 4) != 0 ? Direction::kInverse : Direction::kForward;
  const bool displayReader = (data[0] & 8) != 0;
  if (!WriteProfile(data + 1, size - 1)) return 0;

  platform::RecordingFrontEnd frontEnd;
  frontEnd.answers.push_back(platform::Answer::kYes);  // read 40 tags of a larger profile
  platform::ScopedFrontEnd scoped(frontEnd);
  platform::File file;
  if (!file.Open(ProfilePath(), platform::File::Mode::kRead)) return 0;

  try {
    if (displayReader) {
      std::array<std::uint16_t, 256> red{}, green{}, blue{};
      std::array<std::uint8_t, colour_system::kDisplayParametersSize> block{};
      float determinant = 0;
      ProfileModel reader;
      reader.ReadDisplayProfile(file, red, green, blue, block, determinant);
    }

    ProfileModel model;
    model.file = &file;
    model.mode = mode;
    model.direction = direction;
    if (model.LoadProfile() != 1) return 0;

    // Source nodes of four values, the result grid of three, over the tiny grid.
    std::vector<std::uint16_t> source(4 * kTinyGrid.Nodes()), result(3 * kTinyGrid.Nodes());
    for (std::size_t i = 0; i < source.size(); ++i)
      source[i] = static_cast<std::uint16_t>(i * 37 % 256);
    for (std::size_t i = 0; i < result.size(); ++i)
      result[i] = static_cast<std::uint16_t>(i * 4099 % 65536);
    colour_system::EvaluationHooks hooks;
    int sunk = 0;
    hooks.lab = [&](std::span<const std::uint16_t> lab) { sunk += static_cast<int>(lab.size()); };
    hooks.mainResult = [&](const colour_system::ResultShape&, int,
                           std::span<const std::uint8_t> bytes) {
      sunk += static_cast<int>(bytes.size());
    };
    hooks.secondResult = hooks.mainResult;
    if (direction == Direction::kForward) {
      if (!colour_system::WalksCmykGrid(mode) && model.kind == ModelKind::kMatrixCurves) {
        model.ForwardMatrix(source, result, kTinyGrid.Nodes(), hooks);
      } else {
        model.ForwardLut(source, result, kTinyGrid, hooks);
      }
    } else if (mode == TableMode::kRgbToDisplay || mode == TableMode::kCmykToDisplay) {
      std::vector<std::uint8_t> rgb(3 * kTinyGrid.Nodes());
      model.InverseMatrix(kTinyGrid.nodesPerRow, kTinyGrid.rows, result, rgb.data(), false, hooks);
    } else {
      model.InverseLut(source, result, kTinyGrid, hooks);
    }
  } catch (const platform::Exception&) {
    // A device error of the file; nothing the fuzzer can provoke on a regular file.
  }
  return 0;
}
