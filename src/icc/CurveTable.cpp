#include "icc/CurveTable.h"

#include <cmath>

#include "icc/IccNumbers.h"

namespace icc {
namespace {

// trunc(v) for a value known to lie in 0 ... 65535.5 (sums of entries and fractions of them).
std::uint16_t Truncate(double value) {
  return static_cast<std::uint16_t>(std::fmin(std::fmax(value, 0.0), 65535.0));
}

}  // namespace

void FivePointCurve(const double (&x)[5], const double (&y)[5], std::uint16_t (&table)[256]) {
  for (int i = 0; i < 256; ++i) {
    double sum = 0.0;
    for (int k = 0; k < 5; ++k) {
      double term = y[k];
      for (int j = 0; j < 5; ++j) {
        if (j != k) term *= (i - x[j]) / (x[k] - x[j]);
      }
      sum += term;
    }
    // NaN (from coinciding points) counts as negative.
    if (!(sum >= 0.0)) {
      table[i] = 0;
    } else if (sum >= 65535.0) {
      table[i] = 65534;
    } else {
      table[i] = static_cast<std::uint16_t>(sum);
    }
  }
}

void CurveToTable(const std::uint16_t* entries, std::uint32_t count, std::uint16_t (&table)[256]) {
  if (count == 0) {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint16_t>(257 * i);
  } else if (count == 1) {
    const double gamma = DecodeU8Fixed8(entries[0]);
    for (int i = 0; i < 256; ++i) {
      table[i] = Truncate(std::pow(257.0 * i / 65535.0, gamma) * 65535.0 + 0.5);
    }
  } else if (count == 2) {
    const double e0 = entries[0];
    const double e1 = entries[1];
    for (int i = 0; i < 256; ++i) table[i] = Truncate(e0 + i * (e1 - e0) / 255.0 + 0.5);
  } else if (count == 256) {
    for (int i = 0; i < 256; ++i) table[i] = entries[i];
  } else if (count > 256) {
    for (int i = 0; i < 256; ++i) {
      const double at = std::trunc((count - 1.0) * i / 255.0 + 0.5);
      table[i] = entries[static_cast<std::uint32_t>(std::fmin(at, count - 1.0))];
    }
  } else if (count == 5) {
    double x[5];
    double y[5];
    for (int k = 0; k < 5; ++k) {
      x[k] = k * 255.0 / 4.0;
      y[k] = entries[k];
    }
    FivePointCurve(x, y, table);
  } else {
    // Linear between the points x_k = k x 255 / (count - 1), y_k = entry k. Input i lies in
    // segment k = floor(i (count - 1) / 255), exactly in integers.
    for (int i = 0; i < 256; ++i) {
      const std::uint32_t k = static_cast<std::uint32_t>(i) * (count - 1) / 255;
      if (k >= count - 1) {
        table[i] = entries[count - 1];
        continue;
      }
      const double xk = k * 255.0 / (count - 1);
      const double xNext = (k + 1) * 255.0 / (count - 1);
      const double slope = (static_cast<double>(entries[k + 1]) - entries[k]) / (xNext - xk);
      table[i] = Truncate((i - xk) * slope + entries[k] + 0.5);
    }
  }
}

void ParametricCurveToTable(const ParametricCurve& curve, std::uint16_t (&table)[256]) {
  for (int i = 0; i < 256; ++i) {
    const double y = curve.Evaluate(i / 255.0);
    // NaN fails the first test and counts as 0.
    const double limited = y > 0.0 ? std::fmin(y, 1.0) : 0.0;
    table[i] = static_cast<std::uint16_t>(limited * 65535.0 + 0.5);
  }
}

}  // namespace icc
