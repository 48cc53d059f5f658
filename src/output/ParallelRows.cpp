#include "output/ParallelRows.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace output {

void ForEachRow(int count, unsigned threads, const std::function<void(int)>& work,
                const std::function<void(int)>& finished) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max(count, 1)));
  std::atomic<int> next{0};
  std::mutex mutex;
  std::condition_variable rowDone;
  std::vector<char> done(static_cast<std::size_t>(std::max(count, 0)), 0);
  std::exception_ptr failure;
  int reported = 0;

  // Reports the rows done in order from the last one reported; waits for them when asked.
  const auto report = [&](bool wait) {
    std::unique_lock<std::mutex> lock(mutex);
    while (reported < count && !failure) {
      if (!done[reported]) {
        if (!wait) return;
        rowDone.wait(lock);
        continue;
      }
      const int row = reported++;
      lock.unlock();
      finished(row);
      lock.lock();
    }
  };
  // Takes rows until none is left, or until one has failed; the calling thread reports between
  // its rows.
  const auto take = [&](bool reporting) {
    for (int row; (row = next.fetch_add(1)) < count;) {
      try {
        work(row);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!failure) failure = std::current_exception();
        next = count;
      }
      {
        const std::lock_guard<std::mutex> lock(mutex);
        done[row] = 1;
        rowDone.notify_one();
      }
      if (reporting) report(false);
    }
  };

  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) workers.emplace_back(take, false);
  take(true);
  report(true);
  for (std::thread& worker : workers) worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace output
