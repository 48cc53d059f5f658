#pragma once
// The IT8.7/3 printer chart's 928 patches (ink values and patch names in chart order) and a
// small reader of CGATS text such as the FOGRA characterisation files Debian installs. Shared
// by the tests and the benchmarks.

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

using Cmyk = std::array<int, 4>;  // percent

// The chart's basic patches 1 to 182, C M Y K in percent.
inline const Cmyk kBasic[182] = {
    {100, 0, 0, 0},     {0, 100, 0, 0},     {0, 0, 100, 0},     {100, 100, 0, 0},
    {100, 0, 100, 0},   {0, 100, 100, 0},   {100, 100, 100, 0}, {70, 70, 0, 0},
    {70, 0, 70, 0},     {0, 70, 70, 0},     {40, 40, 0, 0},     {0, 40, 40, 0},
    {40, 40, 40, 0},    {40, 0, 40, 0},     {20, 20, 0, 0},     {20, 0, 20, 0},
    {0, 20, 20, 0},     {100, 0, 0, 100},   {0, 100, 0, 100},   {0, 0, 100, 100},
    {100, 100, 0, 100}, {100, 0, 100, 100}, {0, 100, 100, 100}, {100, 100, 100, 100},
    {0, 0, 0, 100},     {0, 0, 0, 0},       {90, 0, 0, 0},      {80, 0, 0, 0},
    {70, 0, 0, 0},      {60, 0, 0, 0},      {50, 0, 0, 0},      {40, 0, 0, 0},
    {30, 0, 0, 0},      {25, 0, 0, 0},      {20, 0, 0, 0},      {15, 0, 0, 0},
    {10, 0, 0, 0},      {7, 0, 0, 0},       {3, 0, 0, 0},       {0, 90, 0, 0},
    {0, 80, 0, 0},      {0, 70, 0, 0},      {0, 60, 0, 0},      {0, 50, 0, 0},
    {0, 40, 0, 0},      {0, 30, 0, 0},      {0, 25, 0, 0},      {0, 20, 0, 0},
    {0, 15, 0, 0},      {0, 10, 0, 0},      {0, 7, 0, 0},       {0, 3, 0, 0},
    {0, 0, 90, 0},      {0, 0, 80, 0},      {0, 0, 70, 0},      {0, 0, 60, 0},
    {0, 0, 50, 0},      {0, 0, 40, 0},      {0, 0, 30, 0},      {0, 0, 25, 0},
    {0, 0, 20, 0},      {0, 0, 15, 0},      {0, 0, 10, 0},      {0, 0, 7, 0},
    {0, 0, 3, 0},       {0, 0, 0, 90},      {0, 0, 0, 80},      {0, 0, 0, 70},
    {0, 0, 0, 60},      {0, 0, 0, 50},      {0, 0, 0, 40},      {0, 0, 0, 30},
    {0, 0, 0, 25},      {0, 0, 0, 20},      {0, 0, 0, 15},      {0, 0, 0, 10},
    {0, 0, 0, 7},       {0, 0, 0, 3},       {40, 100, 0, 0},    {40, 100, 40, 0},
    {0, 100, 40, 0},    {40, 100, 100, 0},  {0, 40, 100, 0},    {40, 40, 100, 0},
    {70, 70, 70, 0},    {40, 0, 100, 0},    {100, 40, 100, 0},  {100, 0, 40, 0},
    {100, 40, 40, 0},   {100, 40, 0, 0},    {100, 100, 40, 0},  {70, 100, 20, 0},
    {20, 70, 20, 0},    {20, 70, 40, 0},    {20, 100, 70, 0},   {20, 70, 70, 0},
    {20, 70, 100, 0},   {20, 20, 70, 0},    {70, 20, 100, 0},   {70, 20, 70, 0},
    {100, 20, 70, 0},   {70, 20, 20, 0},    {100, 70, 20, 0},   {70, 70, 20, 0},
    {70, 100, 70, 0},   {40, 70, 40, 0},    {20, 40, 20, 0},    {70, 100, 100, 0},
    {20, 40, 40, 0},    {70, 70, 100, 0},   {40, 40, 70, 0},    {20, 20, 40, 0},
    {20, 20, 20, 0},    {100, 70, 100, 0},  {70, 40, 70, 0},    {40, 20, 40, 0},
    {100, 70, 70, 0},   {40, 40, 20, 0},    {100, 100, 70, 0},  {40, 20, 20, 0},
    {70, 40, 40, 0},    {100, 85, 85, 100}, {100, 85, 85, 80},  {100, 85, 85, 60},
    {80, 65, 65, 100},  {80, 65, 65, 80},   {80, 65, 65, 60},   {80, 65, 65, 40},
    {60, 45, 45, 100},  {60, 45, 45, 80},   {60, 45, 45, 60},   {60, 45, 45, 40},
    {60, 45, 45, 20},   {40, 27, 27, 100},  {40, 27, 27, 80},   {40, 27, 27, 60},
    {40, 27, 27, 40},   {40, 27, 27, 20},   {40, 27, 27, 10},   {20, 12, 12, 100},
    {20, 12, 12, 80},   {20, 12, 12, 60},   {20, 12, 12, 40},   {20, 12, 12, 20},
    {20, 12, 12, 10},   {10, 6, 6, 100},    {10, 6, 6, 80},     {10, 6, 6, 60},
    {10, 6, 6, 40},     {10, 6, 6, 20},     {10, 6, 6, 10},     {100, 85, 85, 0},
    {80, 65, 65, 0},    {60, 45, 45, 0},    {40, 27, 27, 0},    {20, 12, 12, 0},
    {10, 6, 6, 0},      {5, 3, 3, 0},       {100, 0, 0, 20},    {0, 100, 0, 20},
    {0, 0, 100, 20},    {100, 100, 0, 20},  {100, 0, 100, 20},  {0, 100, 100, 20},
    {40, 40, 0, 20},    {40, 0, 40, 20},    {0, 40, 40, 20},    {100, 100, 0, 40},
    {100, 0, 100, 40},  {0, 100, 100, 40},  {40, 40, 0, 40},    {40, 0, 40, 40},
    {0, 40, 40, 40},    {100, 0, 0, 70},    {0, 100, 0, 70},    {0, 0, 100, 70},
    {100, 100, 0, 70},  {100, 0, 100, 70},  {0, 100, 100, 70},  {40, 40, 0, 70},
    {40, 0, 40, 70},    {0, 40, 40, 70},
};

// The levels of cyan, magenta and yellow on the pages of black `black` %.
inline std::vector<int> ChartLevels(int black) {
  return black <= 20   ? std::vector<int>{0, 10, 20, 40, 70, 100}
         : black <= 60 ? std::vector<int>{0, 20, 40, 70, 100}
                       : std::vector<int>{0, 40, 70, 100};
}

inline constexpr int kChartBlacks[5] = {0, 20, 40, 60, 80};

// The 928 patches in chart order: the basic set, then for black 0, 20, 40, 60, 80 % each
// yellow, cyan and magenta level (magenta innermost).
inline std::vector<Cmyk> ChartPatches() {
  std::vector<Cmyk> patches(std::begin(kBasic), std::end(kBasic));
  for (int black : kChartBlacks) {
    const std::vector<int> levels = ChartLevels(black);
    for (int yellow : levels) {
      for (int cyan : levels) {
        for (int magenta : levels) patches.push_back({cyan, magenta, yellow, black});
      }
    }
  }
  return patches;
}

// The patch names in the same order: "0A01" to "0N13" for the basic set, then page, cyan
// letter and magenta number ("1A1", one page per black and yellow level).
inline std::vector<std::string> ChartPatchNames() {
  std::vector<std::string> names;
  for (int n = 0; n < 182; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "0%c%02d", 'A' + n / 13, n % 13 + 1);
    names.push_back(name);
  }
  int page = 1;
  for (int black : kChartBlacks) {
    const std::vector<int> levels = ChartLevels(black);
    for (std::size_t y = 0; y < levels.size(); ++y) {
      for (std::size_t c = 0; c < levels.size(); ++c) {
        for (std::size_t m = 0; m < levels.size(); ++m) {
          names.push_back(std::to_string(page) + static_cast<char>('A' + c) +
                          std::to_string(m + 1));
        }
      }
      ++page;
    }
  }
  return names;
}

// A CGATS file as the tests need it: the data field names and the data rows as text tokens.
struct Cgats {
  std::string originator;                      // the ORIGINATOR value with its quotes
  std::vector<std::string> header;             // the lines before BEGIN_DATA
  std::vector<std::string> fields;             // the data format, SAMPLE_ID first
  std::vector<std::vector<std::string>> rows;  // the data lines, split at white space
};

inline Cgats ReadCgats(const std::string& path) {
  Cgats cgats;
  std::ifstream in(path);
  bool format = false, data = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string token; words >> token;) tokens.push_back(token);
    if (!tokens.empty() && tokens[0] == "BEGIN_DATA") data = true;
    if (!data) cgats.header.push_back(line);
    if (tokens.empty()) continue;
    if (tokens[0] == "ORIGINATOR" && line.find('"') != std::string::npos) {
      cgats.originator = line.substr(line.find('"'));
    }
    if (tokens[0] == "BEGIN_DATA_FORMAT") format = true;
    if (tokens[0] == "END_DATA_FORMAT") format = false;
    if (tokens[0] == "END_DATA") data = false;
    if (format && tokens[0] == "SAMPLE_ID") cgats.fields = tokens;
    if (data && tokens[0] != "BEGIN_DATA") cgats.rows.push_back(tokens);
  }
  return cgats;
}

}  // namespace test_support
