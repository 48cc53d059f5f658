// The pictures and icons, drawn here pixel by pixel (supersampled 4 × 4 for smooth edges):
// - 2122, the wizard pages' picture: a dusk gradient, a hue wheel, the three additive
//   primaries overlapping, and a row of process-ink swatches;
// - 2121, the scanned-target page's picture: a colour target of patches and a grey ramp;
// - 2139, 2140, 2141, the busy animation's frames: a three-colour wheel turned by a third.

#include "resources/dialogs/Images.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace resources {
namespace {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

std::uint32_t Pack(const Rgba& c) {
  auto byte = [](float v) {
    return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

Rgba Over(const Rgba& top, const Rgba& bottom) {
  const float a = top.a + bottom.a * (1 - top.a);
  if (a <= 0) return {};
  auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

// Hue 0 .. 1 at full saturation, value `v`.
Rgba Hue(float hue, float v = 1.0f) {
  const float h = (hue - std::floor(hue)) * 6.0f;
  auto channel = [&](float offset) {
    const float k = std::fmod(offset + h, 6.0f);
    return v * (1.0f - std::clamp(std::min(k, 4.0f - k), 0.0f, 1.0f));
  };
  return {channel(5), channel(3), channel(1), 1};
}

// Draws `shade(x, y)` (a colour with its coverage in alpha) supersampled over the image.
Image Render(int id, int width, int height, bool icon,
             const std::function<Rgba(float x, float y)>& shade) {
  constexpr int kSamples = 4;
  Image image{id, width, height, icon, {}};
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Rgba sum;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgba c = shade(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
          sum.r += c.r * c.a;
          sum.g += c.g * c.a;
          sum.b += c.b * c.a;
          sum.a += c.a;
        }
      Rgba pixel;
      if (sum.a > 0) pixel = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / 16.0f};
      image.pixels[static_cast<std::size_t>(y * width + x)] = Pack(pixel);
    }
  return image;
}

Image WizardPicture() {
  constexpr int kWidth = 129, kHeight = 215;
  const float cx = kWidth / 2.0f, cy = 62.0f;
  return Render(2122, kWidth, kHeight, false, [=](float x, float y) {
    const float t = y / kHeight;
    // Dusk: deep blue at the top to violet and a warm band near the bottom.
    Rgba colour{0.08f + 0.35f * t * t, 0.14f + 0.05f * t, 0.38f + 0.1f * t, 1};
    // A soft glow behind the wheel.
    const float glow = std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / 1800.0f);
    colour = Over(Rgba{0.9f, 0.92f, 1.0f, 0.35f * glow}, colour);
    // The hue wheel: a ring of hues, lighter towards its inner edge.
    const float dx = x - cx, dy = y - cy, r = std::sqrt(dx * dx + dy * dy);
    if (r >= 30 && r <= 46) {
      const float hue = std::atan2(dy, dx) / (2 * std::numbers::pi_v<float>)+0.5f;
      Rgba ring = Hue(hue);
      const float light = (46 - r) / 16 * 0.35f;
      ring = {ring.r + (1 - ring.r) * light, ring.g + (1 - ring.g) * light,
              ring.b + (1 - ring.b) * light, 1};
      colour = ring;
    } else if (r > 46 && r < 48) {
      colour = Over(Rgba{1, 1, 1, 0.6f}, colour);
    }
    // The additive primaries inside the wheel: where they overlap, their light adds up.
    Rgba light{0, 0, 0, 0};
    const float offsets[3][2] = {{0, -7}, {-6.5f, 4.5f}, {6.5f, 4.5f}};
    const Rgba primaries[3] = {{1, 0.15f, 0.15f, 1}, {0.15f, 1, 0.2f, 1}, {0.2f, 0.35f, 1, 1}};
    for (int k = 0; k < 3; ++k) {
      const float px = x - cx - offsets[k][0], py = y - cy - offsets[k][1];
      if (px * px + py * py <= 12.5f * 12.5f) {
        light.r += primaries[k].r;
        light.g += primaries[k].g;
        light.b += primaries[k].b;
        light.a = 1;
      }
    }
    if (light.a > 0)
      colour = {std::min(light.r, 1.0f), std::min(light.g, 1.0f), std::min(light.b, 1.0f), 1};
    // Process-ink swatches in a row under the wheel, and a grey ramp under them.
    const Rgba inks[4] = {
        {0, 0.68f, 0.94f, 1}, {0.93f, 0, 0.55f, 1}, {1, 0.93f, 0, 1}, {0.1f, 0.1f, 0.1f, 1}};
    for (int k = 0; k < 4; ++k) {
      const float x0 = 14 + k * 26.0f, y0 = 130, size = 22;
      const bool inside = x >= x0 && x < x0 + size && y >= y0 && y < y0 + size;
      const bool rim = x >= x0 - 1 && x < x0 + size + 1 && y >= y0 - 1 && y < y0 + size + 1;
      if (inside)
        colour = inks[k];
      else if (rim)
        colour = Over(Rgba{1, 1, 1, 0.55f}, colour);
    }
    if (y >= 163 && y < 173 && x >= 14 && x < 115) {
      const float v = (x - 14) / 101;
      colour = {v, v, v, 1};
    }
    // A thin warm horizon line near the bottom.
    if (y >= 190 && y < 192) colour = Over(Rgba{1, 0.75f, 0.4f, 0.7f}, colour);
    return colour;
  });
}

Image TargetPicture() {
  constexpr int kWidth = 129, kHeight = 215;
  constexpr int kColumns = 8, kRows = 14;
  return Render(2121, kWidth, kHeight, false, [=](float x, float y) {
    Rgba colour{0.93f, 0.93f, 0.9f, 1};  // the target's paper
    const float left = 12.5f, top = 12, cell = 13;
    const int column = static_cast<int>(std::floor((x - left) / cell));
    const int row = static_cast<int>(std::floor((y - top) / cell));
    const float fx = x - left - column * cell, fy = y - top - row * cell;
    if (column >= 0 && column < kColumns && row >= 0 && row < kRows && fx >= 1 && fx < 12 &&
        fy >= 1 && fy < 12) {
      const float hue = static_cast<float>(column) / kColumns;
      const float value = 1.0f - 0.06f * static_cast<float>(row % 7);
      Rgba patch = Hue(hue, value);
      if (row >= 7) {  // the lower half: paler tints
        patch = {0.5f + patch.r / 2, 0.5f + patch.g / 2, 0.5f + patch.b / 2, 1};
      }
      colour = patch;
    }
    // The grey ramp along the bottom.
    if (y >= top + kRows * cell + 6 && y < top + kRows * cell + 18 && x >= 13.5f && x < 115.5f) {
      const float v = std::floor((x - 13.5f) / 102 * 12) / 11;
      colour = {v, v, v, 1};
    }
    return colour;
  });
}

// A wheel of three sectors, turned by a third for each frame, with a dark rim.
Image BusyIcon(int id, int frame) {
  constexpr int kSize = 32;
  return Render(id, kSize, kSize, true, [=](float x, float y) {
    const float dx = x - 16, dy = y - 16, r = std::sqrt(dx * dx + dy * dy);
    if (r > 15) return Rgba{};
    if (r > 13.5f) return Rgba{0.15f, 0.15f, 0.2f, 1};
    const float turn = std::atan2(dy, dx) / (2 * std::numbers::pi_v<float>)+0.5f;
    const int sector = (static_cast<int>(turn * 3) + frame) % 3;
    const Rgba colours[3] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.75f, 0.3f, 1}, {0.2f, 0.4f, 0.9f, 1}};
    Rgba colour = colours[sector];
    // A light centre, so the wheel reads as a disc.
    const float shine = std::max(0.0f, 1 - r / 6);
    return Over(Rgba{1, 1, 1, 0.8f * shine}, colour);
  });
}

std::map<int, Image> Draw() {
  std::map<int, Image> images;
  for (Image image :
       {TargetPicture(), WizardPicture(), BusyIcon(2139, 0), BusyIcon(2140, 1), BusyIcon(2141, 2)})
    images.emplace(image.id, std::move(image));
  return images;
}

const std::map<int, Image>& Images() {
  static const std::map<int, Image> images = Draw();
  return images;
}

}  // namespace

const Image* FindImage(int id) {
  const auto found = Images().find(id);
  return found != Images().end() ? &found->second : nullptr;
}

std::vector<int> AllImageIds() {
  std::vector<int> ids;
  for (const auto& [id, image] : Images()) ids.push_back(id);
  return ids;
}

}  // namespace resources
