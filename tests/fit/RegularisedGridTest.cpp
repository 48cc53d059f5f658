// The regularised grid: a function whose second differences vanish is fitted exactly whatever
// the smoothness, between the samples too; smoothness trades the samples' noise for a smooth
// surface.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/RegularisedGrid.h"

namespace {

// Deterministic points spread over the unit cube.
double Spread(int i, int axis) {
  const double primes[4] = {0.6180339887, 0.7548776662, 0.5698402910, 0.4142135624};
  const double v = (i + 1) * primes[axis];
  return v - std::floor(v);
}

// Planes in the inputs, one per output.
double Plane(const double* x, int inputs, int output) {
  const double slopes[3][4] = {{2, -3, 0.5, 4}, {-1, 1, 1, -2}, {0.25, 0, -5, 1}};
  double v = 10.0 * output + 1.0;
  for (int d = 0; d < inputs; ++d) v += slopes[output][d] * x[d];
  return v;
}

TEST(RegularisedGrid, PlanesComeBackExactlyAtAndBetweenTheSamples) {
  for (const int inputs : {3, 4}) {
    for (const double smoothness : {0.01, 10.0}) {
      std::vector<fit::Sample> samples;
      for (int i = 0; i < 300; ++i) {
        fit::Sample s;
        for (int d = 0; d < inputs; ++d) s.in[d] = Spread(i, d);
        for (int o = 0; o < 3; ++o) s.out[o] = Plane(s.in.data(), inputs, o);
        samples.push_back(s);
      }
      fit::RegularisedGrid grid(inputs, 9, 3);
      grid.Fit(samples, smoothness);
      for (int i = 1000; i < 1100; ++i) {
        double x[4] = {};
        for (int d = 0; d < inputs; ++d) x[d] = Spread(i, d);
        double out[3];
        grid.Evaluate(x, out);
        for (int o = 0; o < 3; ++o) {
          ASSERT_NEAR(out[o], Plane(x, inputs, o), 1e-3)
              << inputs << " inputs, smoothness " << smoothness << ", output " << o;
        }
      }
    }
  }
}

// Samples of a plane with alternating noise of ±1: a stiff fit stays near the plane, a loose one
// follows the noise.
TEST(RegularisedGrid, SmoothnessAveragesNoiseAway) {
  std::vector<fit::Sample> samples;
  for (int i = 0; i < 400; ++i) {
    fit::Sample s;
    for (int d = 0; d < 3; ++d) s.in[d] = Spread(i, d);
    s.out[0] = Plane(s.in.data(), 3, 0) + (i % 2 == 0 ? 1.0 : -1.0);
    samples.push_back(s);
  }
  const auto worst = [&](double smoothness) {
    fit::RegularisedGrid grid(3, 9, 1);
    grid.Fit(samples, smoothness);
    double most = 0.0;
    for (const fit::Sample& s : samples) {
      double out[1];
      grid.Evaluate(s.in.data(), out);
      most = std::max(most, std::abs(out[0] - Plane(s.in.data(), 3, 0)));
    }
    return most;
  };
  EXPECT_LT(worst(100.0), 0.5);
  EXPECT_GT(worst(1e-4), 0.5);
}

}  // namespace
