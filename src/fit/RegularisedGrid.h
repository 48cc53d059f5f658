#pragma once
// A regular grid of nodes over the unit cube of 3 or 4 inputs, fitted to scattered samples by
// least squares with a smoothness penalty (the squared second differences along every axis),
// solved by preconditioned conjugate gradients from coarse to fine grids. The grid is
// evaluated the way colour management modules evaluate a profile's colour lookup table: the
// last three inputs by tetrahedra, a fourth (first) input linearly between two such layers, so
// that a table written from the nodes reproduces the fit.

#include <array>
#include <cstddef>
#include <vector>

namespace fit {

inline constexpr int kMaxInputs = 4;
inline constexpr int kMaxOutputs = 3;

struct Sample {
  std::array<double, kMaxInputs> in{};  // each within 0..1
  std::array<double, kMaxOutputs> out{};
};

class RegularisedGrid {
 public:
  // `points` nodes per axis, at least 2.
  RegularisedGrid(int inputs, int points, int outputs);

  // Fits the nodes: minimises the squared errors at the samples plus smoothness times the
  // squared second differences of the nodes. The outputs are solved on their own threads.
  void Fit(const std::vector<Sample>& samples, double smoothness);
  void Evaluate(const double* in, double* out) const;

 private:
  struct Corners {
    std::array<std::size_t, 8> node{};
    std::array<double, 8> weight{};
    int count = 0;
  };
  Corners Locate(const double* in) const;
  // The nodes of this grid from a coarser fitted grid, as its evaluation at each node.
  void StartFrom(const RegularisedGrid& coarse);
  void Solve(const std::vector<Corners>& corners, const std::vector<double>& targets,
             double smoothness, std::vector<double>& nodes) const;
  // result = (A'A + smoothness D'D) v.
  void Apply(const std::vector<Corners>& corners, double smoothness, const std::vector<double>& v,
             std::vector<double>& result) const;

  int inputs_;
  int points_;
  int outputs_;
  std::size_t nodeCount_;
  std::array<std::size_t, kMaxInputs> stride_{};
  std::array<std::vector<double>, kMaxOutputs> nodes_;
};

}  // namespace fit
