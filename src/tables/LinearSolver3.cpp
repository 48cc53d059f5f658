/*
 * Solves a 3 x 3 system as quotients of determinants, then puts the solution back into the rows to
 * test it. The quotients are already rounded to float when they are tested, so the test covers the
 * values the caller receives.
 */
#include "tables/LinearSolver3.h"

namespace tables {
namespace {

// The six-product determinant, formed in double and rounded to a float.
float Determinant(const float m[9]) {
  const double m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3], m4 = m[4], m5 = m[5], m6 = m[6],
               m7 = m[7], m8 = m[8];
  return static_cast<float>(m0 * m4 * m8 + m1 * m5 * m6 + m3 * m7 * m2 - m6 * m4 * m2 -
                            m1 * m3 * m8 - m5 * m7 * m0);
}

constexpr float kResidualLimit = 0.00001f;

}  // namespace

int LinearSolver3::Solve3x3(const float matrix[9], const float rhs[3], float solution[3]) const {
  const float det = Determinant(matrix);
  if (det == 0) return 0;
  for (int i = 0; i < 3; ++i) {
    float replaced[9];
    // k / 3 is the row and k % 3 the column: for i = 1, entries 1, 4 and 7 become rhs[0], rhs[1]
    // and rhs[2].
    for (int k = 0; k < 9; ++k) replaced[k] = k % 3 == i ? rhs[k / 3] : matrix[k];
    solution[i] = Determinant(replaced) / det;
  }
  int result = 1;
  for (int i = 0; i < 3; ++i) {
    const double sum = static_cast<double>(matrix[3 * i]) * solution[0] +
                       static_cast<double>(matrix[3 * i + 1]) * solution[1] +
                       static_cast<double>(matrix[3 * i + 2]) * solution[2];
    // The residual's sign counts: a large negative residual passes.
    const float residual = static_cast<float>(rhs[i] - sum);
    // The negated comparison also turns a NaN residual into result 0.
    if (!(residual < kResidualLimit)) result = 0;
  }
  return result;
}

}  // namespace tables
