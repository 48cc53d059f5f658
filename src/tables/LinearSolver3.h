#pragma once
// The solver of a 3 x 3 linear system by Cramer's rule, in 32-bit floats.

namespace tables {

class LinearSolver3 {
 public:
  // matrix: m0 ... m8 row by row. 1 when solved; 0 when the determinant is 0 (solution left
  // alone) or a row's residual is not below 1e-5 (solution already written).
  int Solve3x3(const float matrix[9], const float rhs[3], float solution[3]) const;
};

}  // namespace tables
