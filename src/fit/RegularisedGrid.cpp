/*
 * Fits the nodes of a grid to scattered samples and reads values back by interpolation. Fit first
 * solves a coarser grid and takes its values as the starting point, then has Locate turn each
 * sample into node weights and Solve find the nodes of each output. Evaluate goes through the same
 * Locate, so the fit minimises the error of exactly the interpolation that is used later. The
 * solver threads share the weights read-only, and each writes the node vector of its own output.
 */
#include "fit/RegularisedGrid.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace fit {
namespace {

constexpr int kMaxIterations = 4000;
constexpr double kTolerance = 1e-16;  // of the squared preconditioned residual, relative

double Dot(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

}  // namespace

RegularisedGrid::RegularisedGrid(int inputs, int points, int outputs)
    : inputs_(inputs), points_(points), outputs_(outputs), nodeCount_(1) {
  // The last input varies fastest: 3 inputs with 17 points give strides 289, 17 and 1 and 4913
  // nodes.
  for (int d = inputs_ - 1; d >= 0; --d) {
    stride_[d] = nodeCount_;
    nodeCount_ *= static_cast<std::size_t>(points_);
  }
  for (int o = 0; o < outputs_; ++o) nodes_[o].assign(nodeCount_, 0.0);
}

RegularisedGrid::Corners RegularisedGrid::Locate(const double* in) const {
  std::size_t base = 0;
  double fraction[kMaxInputs];
  for (int d = 0; d < inputs_; ++d) {
    const double x = std::clamp(std::isnan(in[d]) ? 0.0 : in[d], 0.0, 1.0) * (points_ - 1);
    // An input of 1.0 stays in the last cell with fraction 1, so that no corner lies past the
    // edge: with 17 points x is 16, cell 15.
    const int cell = std::min(static_cast<int>(x), points_ - 2);
    fraction[d] = x - cell;
    base += static_cast<std::size_t>(cell) * stride_[d];
  }
  // The last three axes by the tetrahedron that holds the point: from the cell's first corner
  // along the axes in the order of falling fraction.
  const int first = inputs_ - 3;
  int order[3] = {first, first + 1, first + 2};
  std::sort(order, order + 3, [&](int a, int b) { return fraction[a] > fraction[b]; });
  std::size_t offset[4] = {0, 0, 0, 0};
  double weight[4];
  offset[1] = stride_[order[0]];
  offset[2] = offset[1] + stride_[order[1]];
  offset[3] = offset[2] + stride_[order[2]];
  // Differences of the sorted fractions are never negative and add up to 1: fractions 0.7, 0.5 and
  // 0.2 give the weights 0.3, 0.2, 0.3 and 0.2.
  weight[0] = 1.0 - fraction[order[0]];
  weight[1] = fraction[order[0]] - fraction[order[1]];
  weight[2] = fraction[order[1]] - fraction[order[2]];
  weight[3] = fraction[order[2]];

  Corners corners;
  if (inputs_ == 3) {
    for (int k = 0; k < 4; ++k) {
      corners.node[k] = base + offset[k];
      corners.weight[k] = weight[k];
    }
    corners.count = 4;
    return corners;
  }
  // A fourth input: linearly between the tetrahedra of its two layers.
  for (int k = 0; k < 4; ++k) {
    corners.node[k] = base + offset[k];
    corners.weight[k] = weight[k] * (1.0 - fraction[0]);
    corners.node[k + 4] = base + stride_[0] + offset[k];
    corners.weight[k + 4] = weight[k] * fraction[0];
  }
  corners.count = 8;
  return corners;
}

void RegularisedGrid::Evaluate(const double* in, double* out) const {
  const Corners corners = Locate(in);
  for (int o = 0; o < outputs_; ++o) {
    double sum = 0.0;
    for (int k = 0; k < corners.count; ++k) sum += corners.weight[k] * nodes_[o][corners.node[k]];
    out[o] = sum;
  }
}

void RegularisedGrid::StartFrom(const RegularisedGrid& coarse) {
  double in[kMaxInputs];
  double out[kMaxOutputs];
  for (std::size_t n = 0; n < nodeCount_; ++n) {
    for (int d = 0; d < inputs_; ++d) {
      // The index of node n along axis d, scaled to 0..1, which is a valid position in a grid of
      // any size.
      in[d] = static_cast<double>((n / stride_[d]) % points_) / (points_ - 1);
    }
    coarse.Evaluate(in, out);
    for (int o = 0; o < outputs_; ++o) nodes_[o][n] = out[o];
  }
}

void RegularisedGrid::Apply(const std::vector<Corners>& corners, double smoothness,
                            const std::vector<double>& v, std::vector<double>& result) const {
  std::fill(result.begin(), result.end(), 0.0);
  // The matrix is never stored: each sample gathers its interpolated value from v and spreads it
  // back with the same weights, which adds its share of A'A v. The result must be a different
  // vector from v.
  for (const Corners& c : corners) {
    double value = 0.0;
    for (int k = 0; k < c.count; ++k) value += c.weight[k] * v[c.node[k]];
    for (int k = 0; k < c.count; ++k) result[c.node[k]] += c.weight[k] * value;
  }
  for (int d = 0; d < inputs_; ++d) {
    const std::size_t s = stride_[d];
    for (std::size_t n = 0; n < nodeCount_; ++n) {
      const int p = static_cast<int>((n / s) % points_);
      // An edge node lacks one neighbour, so no second difference is centred on it.
      if (p == 0 || p == points_ - 1) continue;
      const double second = smoothness * (v[n - s] - 2.0 * v[n] + v[n + s]);
      result[n - s] += second;
      result[n] -= 2.0 * second;
      result[n + s] += second;
    }
  }
}

void RegularisedGrid::Solve(const std::vector<Corners>& corners, const std::vector<double>& targets,
                            double smoothness, std::vector<double>& x) const {
  std::vector<double> b(nodeCount_, 0.0), diagonal(nodeCount_, 0.0);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Corners& c = corners[i];
    for (int k = 0; k < c.count; ++k) {
      b[c.node[k]] += c.weight[k] * targets[i];
      diagonal[c.node[k]] += c.weight[k] * c.weight[k];
    }
  }
  for (int d = 0; d < inputs_; ++d) {
    for (std::size_t n = 0; n < nodeCount_; ++n) {
      const int p = static_cast<int>((n / stride_[d]) % points_);
      const auto inner = [&](int q) { return q >= 1 && q <= points_ - 2 ? 1.0 : 0.0; };
      // A node enters the difference centred on it with -2 and those of its neighbours with 1,
      // hence the squares 4, 1 and 1. With 5 points the factors along an axis are 1, 5, 6, 5, 1.
      diagonal[n] += smoothness * (4.0 * inner(p) + inner(p - 1) + inner(p + 1));
    }
  }
  // From here on this holds the inverse; a node that neither samples nor penalty reach gets 1
  // instead of a division by zero.
  for (double& value : diagonal) value = value > 0.0 ? 1.0 / value : 1.0;

  std::vector<double> r(nodeCount_), z(nodeCount_), p(nodeCount_), q(nodeCount_);
  Apply(corners, smoothness, x, q);
  for (std::size_t n = 0; n < nodeCount_; ++n) {
    r[n] = b[n] - q[n];
    z[n] = diagonal[n] * r[n];
  }
  p = z;
  double rz = Dot(r, z);
  const double start = Dot(b, b) > 0.0 ? Dot(b, b) : 1.0;
  for (int iteration = 0; iteration < kMaxIterations && rz > kTolerance * start; ++iteration) {
    Apply(corners, smoothness, p, q);
    const double pq = Dot(p, q);
    // Without positive curvature along p, or with NaN, the step length below would be meaningless;
    // x keeps what it has reached.
    if (!(pq > 0.0)) break;
    const double alpha = rz / pq;
    for (std::size_t n = 0; n < nodeCount_; ++n) {
      x[n] += alpha * p[n];
      r[n] -= alpha * q[n];
      z[n] = diagonal[n] * r[n];
    }
    const double next = Dot(r, z);
    const double beta = next / rz;
    rz = next;
    for (std::size_t n = 0; n < nodeCount_; ++n) p[n] = z[n] + beta * p[n];
  }
}

void RegularisedGrid::Fit(const std::vector<Sample>& samples, double smoothness) {
  // The recursion ends at 3 points or fewer: 33 goes through 17, 9 and 5 to 3.
  if (points_ > 3) {
    // Start from the fit of a grid of about half the nodes per axis; the penalty of a smooth
    // function scales with the node spacing to the power 4 - inputs.
    RegularisedGrid coarse(inputs_, (points_ - 1) / 2 + 1, outputs_);
    coarse.Fit(samples, smoothness * std::pow(2.0, inputs_ - 4));
    StartFrom(coarse);
  }
  std::vector<Corners> corners;
  corners.reserve(samples.size());
  for (const Sample& sample : samples) corners.push_back(Locate(sample.in.data()));
  std::vector<std::thread> threads;
  for (int o = 0; o < outputs_; ++o) {
    // The loop changes o while the threads run, so it is captured by value; the rest is captured
    // by reference and outlives the threads because of the join below.
    threads.emplace_back([&, o] {
      std::vector<double> targets;
      targets.reserve(samples.size());
      for (const Sample& sample : samples) targets.push_back(sample.out[o]);
      Solve(corners, targets, smoothness, nodes_[o]);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace fit
