#include "output/ParallelRows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace output {
namespace {

// Rows that finish out of order (later rows quicker) are reported in order, each once, on the
// calling thread, and every row is worked once, for any number of threads.
TEST(ParallelRowsTest, RowsReportInOrderOnTheCallingThread) {
  for (unsigned threads : {1u, 2u, 5u, 0u}) {
    constexpr int kRows = 40;
    std::vector<int> worked(kRows, 0);
    std::vector<int> reported;
    const std::thread::id caller = std::this_thread::get_id();
    ForEachRow(
        kRows, threads,
        [&](int row) {
          std::this_thread::sleep_for(std::chrono::microseconds(50 * (kRows - row) % 700));
          ++worked[row];
        },
        [&](int row) {
          EXPECT_EQ(std::this_thread::get_id(), caller);
          EXPECT_EQ(worked[row], 1) << row;
          reported.push_back(row);
        });
    std::vector<int> expected(kRows);
    for (int r = 0; r < kRows; ++r) expected[r] = r;
    EXPECT_EQ(reported, expected) << threads;
    EXPECT_EQ(worked, std::vector<int>(kRows, 1)) << threads;
  }
}

// A row that throws ends the run: rows after it are not all reported, and the error reaches
// the caller once every thread has stopped.
TEST(ParallelRowsTest, AFailingRowReachesTheCaller) {
  for (unsigned threads : {1u, 4u}) {
    std::vector<int> reported;
    EXPECT_THROW(ForEachRow(
                     100, threads,
                     [](int row) {
                       if (row == 10) throw std::runtime_error("row 10");
                     },
                     [&](int row) { reported.push_back(row); }),
                 std::runtime_error);
    EXPECT_LE(reported.size(), 10u) << threads;
  }
}

}  // namespace
}  // namespace output
