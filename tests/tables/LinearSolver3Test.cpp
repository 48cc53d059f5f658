#include "tables/LinearSolver3.h"

#include <gtest/gtest.h>

namespace {

using tables::LinearSolver3;

// The expected solutions and residuals below follow the solver's arithmetic by hand: each
// determinant's six products summed in double and rounded to a float, quotients stored as
// floats, residuals rounded to floats.

TEST(LinearSolver3Test, SolvesTheIdentity) {
  const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float r[3] = {1, 2, 3};
  float s[3] = {};
  EXPECT_EQ(LinearSolver3().Solve3x3(m, r, s), 1);
  EXPECT_EQ(s[0], 1.0f);
  EXPECT_EQ(s[1], 2.0f);
  EXPECT_EQ(s[2], 3.0f);
}

TEST(LinearSolver3Test, LeavesTheSolutionOfASingularMatrix) {
  const float m[9] = {1, 2, 3, 1, 2, 3, 0.5f, 4, 7};
  const float r[3] = {1, 2, 3};
  float s[3] = {-7, -8, -9};
  EXPECT_EQ(LinearSolver3().Solve3x3(m, r, s), 0);
  EXPECT_EQ(s[0], -7.0f);
  EXPECT_EQ(s[1], -8.0f);
  EXPECT_EQ(s[2], -9.0f);
}

// Rows 0 and 1 differ by 2^-15 in two places: det = 2^-15 + 2^-15 x 0.625 - 2^-15 x 3
// = -1.375 x 2^-15, and the rounded solution (-17870.908203125, 20852.7265625, -53620.7265625)
// leaves residuals 0, 0 and +2^-10 (about one thousandth) in the last row.
TEST(LinearSolver3Test, RejectsAPositiveResidualButKeepsTheSolution) {
  const float m[9] = {1, 1.5f, 0.25f, 1, 1.500030517578125f, 0.250030517578125f, 0.5f, 3, 1};
  const float r[3] = {3, 2, 2};
  float s[3] = {};
  EXPECT_EQ(LinearSolver3().Solve3x3(m, r, s), 0);
  EXPECT_EQ(s[0], -17870.908203125f);
  EXPECT_EQ(s[1], 20852.7265625f);
  EXPECT_EQ(s[2], -53620.7265625f);
}

// Near-singular again: the rounded solution overshoots every row, leaving residuals of about
// -1, -1 and -0.9. The check is on the signed residual, so they pass.
TEST(LinearSolver3Test, AcceptsLargeNegativeResiduals) {
  const float m[9] = {2, 0.5f, 1, 2, 0.5000009536743164f, 1.0000009536743164f, 0.5f, 1, 1};
  const float r[3] = {3, 0.7f, 0.1f};
  float s[3] = {};
  EXPECT_EQ(LinearSolver3().Solve3x3(m, r, s), 1);
  EXPECT_EQ(s[0], 4823450.0f);
  EXPECT_EQ(s[1], 14470344.0f);
  EXPECT_EQ(s[2], -16882068.0f);
}

}  // namespace
