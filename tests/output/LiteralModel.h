/*
 * Predicts Lab from CMYK by weighting sixteen table samples around a colour, and inverts that with
 * a Newton search. Forward, the ink amounts pick two black rows and one interval per channel,
 * whose corners are interpolated and expanded to XYZ. Backward, a solve over the table's first
 * sixteen entries gives a rough ink estimate, then cell solves step to neighbouring intervals
 * until the fractions fit. The gamut check and the chroma scan reuse that inverse without
 * clipping. The samples must already be gamma-compressed, and the caller keeps them alive.
 */
#pragma once
// A plain transcription of the printer model's arithmetic, for checking that the model's fast
// paths (eight-corner solves at black fraction 0, the row-0 cell rule folded into the interval
// rule, lane-wise corner arithmetic, the hue's cosine taken once) give the same bits: sixteen
// corners always, one scalar component at a time, each step as the model describes it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "output/PrintDCR.h"

namespace output_test {
namespace literal {

using output::CmykColor;
using output::CPrintDCR;
using output::LabColor;
using output::XyzColor;

// Each row is a cube of (intervals + 1)^3 entries, so the starts follow from the sizes: 76 + 216 =
// 292, 508 + 125 = 633, and 822 + 8 ends the table at 830.
constexpr int kFirst[6] = {76, 292, 508, 633, 758, 822};
constexpr int kIntervals[6] = {5, 5, 4, 4, 3, 1};
// Short rows are padded with zeros, so loops must stop at kIntervals. Each row's levels also occur
// in the row before it, which Corners relies on.
constexpr float kLevels[6][6] = {{0, 10, 20, 40, 70, 100}, {0, 10, 20, 40, 70, 100},
                                 {0, 20, 40, 70, 100},     {0, 20, 40, 70, 100},
                                 {0, 40, 70, 100},         {0, 100}};

inline int IndexOfLevel(int row, float level) {
  for (int i = 0; i <= kIntervals[row]; ++i) {
    if (kLevels[row][i] == level) return i;
  }
  // The failure is not fatal; returning 0 keeps the table index in range while the test goes on.
  ADD_FAILURE() << "level " << level << " not in row " << row;
  return 0;
}

// M varies fastest, then C, then Y: row 2 with C index 1 and the others 0 is 508 + 5 = 513.
inline int EntryOf(int row, int c, int m, int y) {
  const int n = kIntervals[row] + 1;
  return kFirst[row] + y * n * n + c * n + m;
}

struct Literal {
  const XyzColor* samples;  // gamma-compressed
  XyzColor white;
  float minL, maxL;

  // Bits 0 to 3 of the corner number select the upper end in C, M, Y and black. Fractions outside
  // 0..1 extrapolate, which the search uses to see which way to move.
  void Interpolate(const XyzColor (&c)[16], const float (&f)[4], float (&out)[3]) const {
    out[0] = out[1] = out[2] = 0.0f;
    for (int n = 0; n < 16; ++n) {
      float w = (n & 1) ? f[0] : 1.0f - f[0];
      w = w * ((n & 2) ? f[1] : 1.0f - f[1]);
      w = w * ((n & 4) ? f[2] : 1.0f - f[2]);
      w = w * ((n & 8) ? f[3] : 1.0f - f[3]);
      out[0] += w * c[n].x;
      out[1] += w * c[n].y;
      out[2] += w * c[n].z;
    }
  }

  // Newton search for three ink fractions, with the black fraction fr[3] held fixed. fr changes
  // only when the squared error drops below the best so far, starting from 100; otherwise the
  // caller's values survive, as they do for a NaN target.
  void SolveCell(const XyzColor& t, float (&fr)[4], const XyzColor (&c)[16]) const {
    float f[4] = {0.5f, 0.5f, 0.5f, fr[3]};
    float best = 100.0f;
    for (int it = 0; it < 30; ++it) {
      float v[3];
      Interpolate(c, f, v);
      const float r[3] = {t.x - v[0], t.y - v[1], t.z - v[2]};
      const float e = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
      if (e < best) {
        best = e;
        fr[0] = f[0];
        fr[1] = f[1];
        fr[2] = f[2];
      }
      // The error is squared, so 1e-06 means a distance of 0.001.
      if (best <= 1e-06f || e >= 1e+20f) return;
      // j[k][ch] is the slope of component k along ink ch: the product of the other three weights,
      // added for upper corners and subtracted for lower ones.
      float j[3][3] = {};
      for (int n = 0; n < 16; ++n) {
        float w[4];
        for (int a = 0; a < 4; ++a) w[a] = ((n >> a) & 1) ? f[a] : 1.0f - f[a];
        const float comp[3] = {c[n].x, c[n].y, c[n].z};
        for (int ch = 0; ch < 3; ++ch) {
          float other = 1.0f;
          bool firstFactor = true;
          for (int a = 0; a < 4; ++a) {
            if (a == ch) continue;
            other = firstFactor ? w[a] : other * w[a];
            firstFactor = false;
          }
          for (int k = 0; k < 3; ++k) {
            const float term = comp[k] * other;
            j[k][ch] = ((n >> ch) & 1) ? j[k][ch] + term : j[k][ch] - term;
          }
        }
      }
      // Cramer's rule; the three minors serve the determinant and the r[0] terms below. A zero
      // determinant makes the fractions infinite or NaN, and since NaN errors fail the comparison,
      // the best fractions stay.
      const float m0 = j[1][1] * j[2][2] - j[1][2] * j[2][1];
      const float m1 = j[1][0] * j[2][2] - j[1][2] * j[2][0];
      const float m2 = j[1][0] * j[2][1] - j[1][1] * j[2][0];
      const float det = j[0][0] * m0 - j[0][1] * m1 + j[0][2] * m2;
      f[0] += (r[0] * m0 - j[0][1] * (r[1] * j[2][2] - j[1][2] * r[2]) +
               j[0][2] * (r[1] * j[2][1] - j[1][1] * r[2])) /
              det;
      f[1] += (j[0][0] * (r[1] * j[2][2] - j[1][2] * r[2]) - r[0] * m1 +
               j[0][2] * (j[1][0] * r[2] - r[1] * j[2][0])) /
              det;
      f[2] += (j[0][0] * (j[1][1] * r[2] - r[1] * j[2][1]) -
               j[0][1] * (j[1][0] * r[2] - r[1] * j[2][0]) + r[0] * m2) /
              det;
    }
  }

  // Takes percent and returns the upper row u in 1..5. K 50 gives u = 3 and fk = (50 - 40) / 20 =
  // 0.5; K 100 passes no test, so it stays in row 5 with fk = 1.
  static void BlackRows(float k, int& u, float& fk) {
    u = 5;
    for (int i = 1; i <= 5; ++i) {
      if (20.0f * static_cast<float>(i) > k) {
        u = i;
        break;
      }
    }
    fk = (k - 20.0f * static_cast<float>(u - 1)) / 20.0f;
  }

  // Returns the index of the interval's upper level. In row 1, 50 % gives 4 (40 to 70). Values at
  // or above 100 get the last interval, negative ones the first.
  static int Interval(int row, float p) {
    for (int i = 1; i <= kIntervals[row]; ++i) {
      if (kLevels[row][i] > p) return i;
    }
    return kIntervals[row];
  }

  void Corners(int u, const int (&idx)[3], XyzColor (&c)[16]) const {
    const int l = u - 1;
    for (int n = 0; n < 8; ++n) {
      int iu[3];
      for (int ch = 0; ch < 3; ++ch) iu[ch] = idx[ch] - 1 + ((n >> ch) & 1);
      c[8 + n] = samples[EntryOf(u, iu[0], iu[1], iu[2])];
      // The lower row is read at the upper row's levels, not its indices: level 100 is index 1 in
      // row 5 but index 3 in row 4.
      c[n] =
          samples[EntryOf(l, IndexOfLevel(l, kLevels[u][iu[0]]), IndexOfLevel(l, kLevels[u][iu[1]]),
                          IndexOfLevel(l, kLevels[u][iu[2]]))];
    }
  }

  // Device values run 0..255 here, whereas Search works in percent.
  void CmykToLab(const CmykColor& d, LabColor& lab, const CPrintDCR& dcr) const {
    int u;
    float fk;
    BlackRows(d.k / 2.55f, u, fk);
    const float p[3] = {d.c / 2.55f, d.m / 2.55f, d.y / 2.55f};
    int idx[3];
    float f[4];
    for (int ch = 0; ch < 3; ++ch) {
      idx[ch] = Interval(u, p[ch]);
      const float lo = kLevels[u][idx[ch] - 1];
      f[ch] = (p[ch] - lo) / (kLevels[u][idx[ch]] - lo);
    }
    f[3] = fk;
    XyzColor c[16];
    Corners(u, idx, c);
    float v[3];
    Interpolate(c, f, v);
    dcr.XyzToLab({std::pow(v[0], 2.7f), std::pow(v[1], 2.65f), std::pow(v[2], 2.5f)}, lab);
  }

  // Steps 2 to 5 of the inverse; rowZero: the row-0 cell rule of black 0.
  void Search(const XyzColor& t, CmykColor& d, bool rowZero, bool clip) const {
    // The incoming inks are only a fallback for when the solve improves on nothing, but the
    // incoming black is used as it stands.
    float est[4] = {d.c / 100.0f, d.m / 100.0f, d.y / 100.0f, d.k / 100.0f};
    XyzColor cube[16];
    for (int n = 0; n < 16; ++n) cube[n] = samples[n];
    SolveCell(t, est, cube);
    float* out[3] = {&d.c, &d.m, &d.y};
    float fr[4] = {est[0], est[1], est[2], 0.0f};
    if (rowZero) {
      int j[3];
      for (int ch = 0; ch < 3; ++ch) {
        float v = est[ch] * 100.0f;
        // Clamped because converting a float beyond int's range is undefined.
        v = v < -1000.0f ? -1000.0f : (v > 1000.0f ? 1000.0f : v);
        const int trunc = static_cast<int>(v);
        j[ch] = 0;
        // j is the interval's lower index, unlike idx further down. The estimate is cut to whole
        // percent first, so 69.9 starts in the 40 to 70 interval.
        for (int i = 0; i <= 4; ++i) {
          if (kLevels[0][i] <= static_cast<float>(trunc)) j[ch] = i;
        }
      }
      for (int moves = 0;; ++moves) {
        XyzColor c[16];
        for (int n = 0; n < 8; ++n) {
          // With black fraction 0 the second eight corners weigh nothing, so they just repeat row
          // 0.
          c[n] = c[n + 8] =
              samples[EntryOf(0, j[0] + (n & 1), j[1] + ((n >> 1) & 1), j[2] + ((n >> 2) & 1))];
        }
        SolveCell(t, fr, c);
        // Leaving after the solve but before another move keeps the fractions and the cell indices
        // matched. At most ten moves are made, which also ends any back-and-forth between cells.
        if (moves == 10) break;
        bool moved = false;
        for (int ch = 0; ch < 3; ++ch) {
          if (fr[ch] < 0 && j[ch] > 0) {
            --j[ch];
            moved = true;
          } else if (fr[ch] > 1 && j[ch] < 4) {
            ++j[ch];
            moved = true;
          }
        }
        if (!moved) break;
      }
      for (int ch = 0; ch < 3; ++ch) {
        float f = fr[ch];
        if (clip) f = f < 0 ? 0 : (f > 1 ? 1 : f);
        *out[ch] = kLevels[0][j[ch]] + f * (kLevels[0][j[ch] + 1] - kLevels[0][j[ch]]);
      }
      return;
    }
    int u;
    float fk;
    BlackRows(d.k, u, fk);
    fr[3] = fk;
    int idx[3];
    for (int ch = 0; ch < 3; ++ch) idx[ch] = Interval(u, est[ch] * 100.0f);
    for (int moves = 0;; ++moves) {
      XyzColor c[16];
      Corners(u, idx, c);
      SolveCell(t, fr, c);
      if (moves == 10) break;
      bool moved = false;
      for (int ch = 0; ch < 3; ++ch) {
        if (fr[ch] < 0 && idx[ch] >= 2) {
          --idx[ch];
          moved = true;
        } else if (fr[ch] > 1 && idx[ch] < kIntervals[u]) {
          ++idx[ch];
          moved = true;
        }
      }
      if (!moved) break;
    }
    // Unclipped fractions can give inks below 0 or above 100 %, which CheckGamut needs to see.
    for (int ch = 0; ch < 3; ++ch) {
      float f = fr[ch];
      if (clip) f = f < 0 ? 0 : (f > 1 ? 1 : f);
      const float lo = kLevels[u][idx[ch] - 1];
      *out[ch] = lo + f * (kLevels[u][idx[ch]] - lo);
    }
    d.k = fk * 20.0f + 20.0f * static_cast<float>(u - 1);
  }

  XyzColor Compress(const LabColor& lab, const CPrintDCR& dcr, bool& negative) const {
    XyzColor xyz;
    dcr.LabToXyz(lab, xyz);
    // The sign is taken before the powers, because a negative base with a fractional exponent
    // gives NaN.
    negative = xyz.x < 0 || xyz.y < 0 || xyz.z < 0;
    return {std::pow(xyz.x, 1.0f / 2.7f), std::pow(xyz.y, 1.0f / 2.65f),
            std::pow(xyz.z, 1.0f / 2.5f)};
  }

  void LabToCmy(const LabColor& lab, CmykColor& d, const CPrintDCR& dcr) const {
    bool negative;
    Search(Compress(lab, dcr, negative), d, d.k == 0.0f, true);
  }

  // Returns 0 for printable, 7 for too light, 8 for too dark and 1 for otherwise out of gamut.
  // Lightness is tested first, sparing the search.
  int CheckGamut(const LabColor& lab, const CPrintDCR& dcr) const {
    if (lab.l > maxL) return 7;
    if (lab.l < minL) return 8;
    bool negative;
    const XyzColor t = Compress(lab, dcr, negative);
    if (negative) return 1;
    CmykColor d;
    Search(t, d, false, false);
    int above = 0, below = 0;
    for (float p : {d.c, d.m, d.y}) {
      above += p > 105.0f;
      below += p < -2.0f;
    }
    // All three inks below -2 % means lighter than bare paper: (-3, -3, -3) gives 7, while (-3,
    // -3, 50) gives 1.
    if (below == 3) return 7;
    return below || above ? 1 : 0;
  }

  // Scanning downwards makes the first hit the largest printable chroma, even if some smaller one
  // fails. Colours outside the Lab byte ranges are skipped, and 0 means none fits.
  std::uint8_t MaxChroma(float lc, int h, const CPrintDCR& dcr) const {
    for (int c = 180; c >= 1; --c) {
      LabColor lab;
      CPrintDCR::LchToLab({lc, static_cast<float>(c), static_cast<float>(h)}, lab);
      if (lab.l >= 0 && lab.l <= 100 && lab.a >= -128 && lab.a <= 127 && lab.b >= -128 &&
          lab.b <= 127 && CheckGamut(lab, dcr) == 0) {
        return static_cast<std::uint8_t>(c);
      }
    }
    return 0;
  }
};

}  // namespace literal
}  // namespace output_test
