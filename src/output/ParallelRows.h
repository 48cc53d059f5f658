#pragma once
// Rows of independent work spread over threads, with what follows each row (progress) kept on
// the calling thread and in row order.

#include <functional>

namespace output {

// Runs work(row) for every row in 0..count-1 on `threads` threads (0: one per core; the calling
// thread is one of them), and finished(row) on the calling thread for each row in increasing
// order, once it and every row before it are done. Each row must touch only its own results.
void ForEachRow(int count, unsigned threads, const std::function<void(int)>& work,
                const std::function<void(int)>& finished);

}  // namespace output
