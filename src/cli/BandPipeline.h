#pragma once
// Reading, converting and writing an image in bands of rows: the calling thread reads, `threads`
// workers convert, one more thread writes in order; with one thread the calling thread does all
// three, band after band. A fixed ring of band buffers bounds the memory whatever the image's
// size; the output does not depend on the number of threads.

#include <cstdint>
#include <string>

#include "cli/BandConverter.h"
#include "imagefiles/ImageReader.h"
#include "imagefiles/ImageWriter.h"

namespace cli {

// Rows per band: about kBandBytes of input, at least one row.
inline constexpr uint64_t kBandBytes = 256 * 1024;
// The input and output of all bands in flight together: about this much, at least four bands.
inline constexpr uint64_t kBandsBytes = 8 << 20;
// Bands of rows so wide that four exceed this are fewer, as many as fit, at least one.
inline constexpr uint64_t kWideBandsBytes = 64 << 20;

// Throws the first failure of any stage after every thread has stopped; the writer is not
// finished then, so its file never appears. A progress window with `progressText` follows the
// written bands unless the text is empty.
void ConvertBands(imagefiles::ImageReader& reader, imagefiles::ImageWriter& writer,
                  const BandConverter& converter, unsigned threads,
                  const std::string& progressText);

}  // namespace cli
