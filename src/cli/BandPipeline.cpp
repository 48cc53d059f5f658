/*
 * Moves an image through reading, conversion and writing in bands held in a ring of reusable
 * buffers. ConvertBands builds a Pipeline, whose constructor sizes the bands and the ring; Run
 * then either takes each band through all stages itself or starts workers and a writer and reads
 * on the calling thread. Band i uses slot i modulo the ring's size, and with several threads the
 * slot's state, changed under one mutex, says which stage may touch its buffers. A failure in a
 * threaded stage stops the others, and Run rethrows it after the joins.
 */
#include "cli/BandPipeline.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/ProgressWindow.h"

namespace cli {
namespace {

// With several threads the state passes ownership: kFree belongs to the reader, kRead to the queue
// and then to the worker that takes the band, kConverted to the writer. The buffers are used
// without the mutex, so a stage changes the state only once it has finished with them.
struct Band {
  enum class State { kFree, kRead, kConverted };
  State state = State::kFree;
  uint64_t index = 0;
  uint32_t rows = 0;
  std::vector<uint8_t> source, alpha, destination;
};

class Pipeline {
 public:
  Pipeline(imagefiles::ImageReader& reader, imagefiles::ImageWriter& writer,
           const BandConverter& converter, unsigned threads, const std::string& progressText)
      : reader_(reader),
        writer_(writer),
        converter_(converter),
        threads_(std::max(1u, threads)),
        progressText_(progressText) {
    const imagefiles::ImageFormat& format = reader.Format();
    const uint64_t rowBytes = uint64_t{format.width} * converter.InChannels();
    // Width 1000 with 3 channels gives 3000 bytes a row and 262144 / 3000 = 87 rows a band; 1000
    // rows then make 1086 / 87 = 12 bands. The height must be at least 1, since clamp needs a
    // lower bound not above the upper.
    bandRows_ = static_cast<uint32_t>(
        std::clamp<uint64_t>(kBandBytes / std::max<uint64_t>(rowBytes, 1), 1, format.height));
    bandCount_ = (format.height + bandRows_ - 1) / bandRows_;
    // Enough bands in flight to keep every worker busy while one is read and one written,
    // within some 8 MiB of input and output; bands of very wide rows are fewer, down to one.
    const uint64_t bandBytes =
        uint64_t{format.width} * bandRows_ * (converter.InChannels() + converter.OutChannels());
    // With 4 output channels such a band takes 1000 * 87 * 7 = 609000 bytes, and 13 fit. Four
    // bands of 20 MiB would exceed 64 MiB, so only 3 of those are kept.
    const uint64_t fit = bandBytes * 4 <= kWideBandsBytes
                             ? std::max<uint64_t>(4, kBandsBytes / bandBytes)
                             : std::max<uint64_t>(1, kWideBandsBytes / bandBytes);
    // For 4 threads the example gives min(10, 13, 12) = 10 slots. The vector must not be resized
    // later, since queue_ holds pointers to its elements.
    bands_.resize(std::min<uint64_t>({2 * threads_ + 2, fit, bandCount_}));
  }

  void Run() {
    reader_.UseThreads(threads_);
    writer_.UseThreads(threads_);
    if (threads_ == 1) return RunInTurn();
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads_; ++t)
      workers.emplace_back([this] { Guard([this] { Work(); }); });
    std::thread writer([this] { Guard([this] { Write(); }); });
    Guard([this] { Read(); });
    {
      // Set after a failed read too, and under the mutex, so that a worker about to sleep on
      // queued_ cannot miss the change.
      std::lock_guard<std::mutex> lock(mutex_);
      readDone_ = true;
    }
    queued_.notify_all();
    for (std::thread& worker : workers) worker.join();
    writer.join();
    // Read without the mutex: the joins above leave no other thread that could set it.
    if (error_) std::rethrow_exception(error_);
  }

 private:
  template <typename Stage>
  void Guard(Stage stage) {
    // An exception leaving a thread's function would end the program, so it is kept here for Run.
    // All three conditions are notified because any stage may be asleep, waiting for a band that
    // will no longer come.
    try {
      stage();
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!error_) error_ = std::current_exception();
      stopped_ = true;
      freed_.notify_all();
      queued_.notify_all();
      converted_.notify_all();
    }
  }

  // One thread for everything: each band read, converted and written in turn, so that its
  // bytes stay in this core's cache from one stage to the next.
  void RunInTurn() {
    std::optional<platform::ProgressWindow> progress;
    OpenProgress(progress);
    Band& band = bands_[0];
    for (uint64_t index = 0; index < bandCount_; ++index) {
      band.rows = RowsOfBand(index);
      ReadBand(band);
      converter_.Convert(band.source.data(), band.destination.data(), band.rows);
      WriteBand(band, index, progress);
    }
  }

  void OpenProgress(std::optional<platform::ProgressWindow>& progress) const {
    if (!progressText_.empty()) {
      progress.emplace(progressText_, 0, 100, 0, 1);
      progress->Create();
    }
  }

  uint32_t RowsOfBand(uint64_t index) const {
    // The last band takes what is left: for 1000 rows in bands of 87, band 11 starts at row 957
    // and has 43.
    return std::min(bandRows_, reader_.Format().height - static_cast<uint32_t>(index * bandRows_));
  }

  // Reads the band's rows into it; no other thread uses it meanwhile.
  void ReadBand(Band& band) {
    const imagefiles::ImageFormat& format = reader_.Format();
    const std::size_t pixels = std::size_t{band.rows} * format.width;
    band.source.resize(pixels * converter_.InChannels());
    band.destination.resize(pixels * converter_.OutChannels());
    band.alpha.resize(format.alpha ? pixels : 0);
    reader_.ReadRows(band.source.data(), band.alpha.data(), band.rows);
  }

  void WriteBand(const Band& band, uint64_t index,
                 std::optional<platform::ProgressWindow>& progress) {
    writer_.WriteRows(band.destination.data(), band.alpha.data(), band.rows);
    if (progress) progress->SetPosition(static_cast<uint16_t>((index + 1) * 100 / bandCount_));
  }

  void Read() {
    for (uint64_t index = 0; index < bandCount_; ++index) {
      Band& band = bands_[index % bands_.size()];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // With 10 slots, band 12 goes into slot 2 and waits here until band 2 has been written.
        freed_.wait(lock, [&] { return stopped_ || band.state == Band::State::kFree; });
        if (stopped_) return;
        band.index = index;
        band.rows = RowsOfBand(index);
      }
      ReadBand(band);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        band.state = Band::State::kRead;
        queue_.push_back(&band);
      }
      queued_.notify_one();
    }
  }

  void Work() {
    for (;;) {
      Band* band = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        queued_.wait(lock, [&] { return stopped_ || readDone_ || !queue_.empty(); });
        // The end of reading alone does not stop a worker: bands still queued are converted first,
        // or the writer would wait for them forever.
        if (stopped_ || queue_.empty()) return;
        band = queue_.front();
        queue_.pop_front();
      }
      converter_.Convert(band->source.data(), band->destination.data(), band->rows);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        band->state = Band::State::kConverted;
      }
      converted_.notify_one();
    }
  }

  void Write() {
    std::optional<platform::ProgressWindow> progress;
    OpenProgress(progress);
    for (uint64_t index = 0; index < bandCount_; ++index) {
      Band& band = bands_[index % bands_.size()];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // Workers may finish band 5 before band 4. The writer sleeps on until the band next in
        // order is converted, which keeps the rows in sequence.
        converted_.wait(lock, [&] {
          return stopped_ || (band.state == Band::State::kConverted && band.index == index);
        });
        if (stopped_) return;
      }
      WriteBand(band, index, progress);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        band.state = Band::State::kFree;
      }
      freed_.notify_one();
    }
  }

  imagefiles::ImageReader& reader_;
  imagefiles::ImageWriter& writer_;
  const BandConverter& converter_;
  unsigned threads_;
  std::string progressText_;
  uint32_t bandRows_ = 1;
  uint64_t bandCount_ = 0;
  std::vector<Band> bands_;
  std::deque<Band*> queue_;
  std::mutex mutex_;
  // One for each kind of waiter, so that a change wakes only who can act on it.
  std::condition_variable freed_;      // the reader: a band is free
  std::condition_variable queued_;     // the workers: a band is read
  std::condition_variable converted_;  // the writer: a band is converted
  bool readDone_ = false;
  bool stopped_ = false;
  std::exception_ptr error_;
};

}  // namespace

void ConvertBands(imagefiles::ImageReader& reader, imagefiles::ImageWriter& writer,
                  const BandConverter& converter, unsigned threads,
                  const std::string& progressText) {
  Pipeline(reader, writer, converter, threads, progressText).Run();
}

}  // namespace cli
