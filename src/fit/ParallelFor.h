#pragma once
// Runs work items on every core. Each item's result depends only on its index, so the outcome
// is the same for any number of threads.

#include <functional>

namespace fit {

// Calls work(i) for i in [0, count) on up to hardware_concurrency threads; between items the
// calling thread runs `idle(done)` with the number of finished items (for a progress window),
// from its own thread only.
void ParallelFor(int count, const std::function<void(int)>& work,
                 const std::function<void(int)>& idle = {});

}  // namespace fit
