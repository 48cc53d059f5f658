/*
 * Hands out indices from an atomic counter, so a thread that finishes a short item takes the next
 * one at once.
 */
#include "fit/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace fit {

void ParallelFor(int count, const std::function<void(int)>& work,
                 const std::function<void(int)>& idle) {
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  const auto run = [&] {
    for (int i = next++; i < count; i = next++) {
      work(i);
      ++done;
    }
  };
  // Both hardware_concurrency and count can be 0; one worker still starts.
  const int threads =
      std::max(1, std::min(static_cast<int>(std::thread::hardware_concurrency()), count));
  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (int t = 0; t < threads; ++t) workers.emplace_back(run);
  if (idle) {
    while (done.load() < count) {
      idle(done.load());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The loop can end before it has reported the full count.
    idle(count);
  }
  for (std::thread& worker : workers) worker.join();
}

}  // namespace fit
