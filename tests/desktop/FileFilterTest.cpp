// "|"-separated chooser filters as Qt's file dialog takes them.

#include <gtest/gtest.h>

#include "desktop/FileFilter.h"

namespace {

TEST(FileFilterTest, PairsBecomeQtFilters) {
  struct Case {
    const char* filter;
    std::vector<std::string> expected;
  } cases[] = {
      {"ICC Profiles (*.icm)|*.icm||", {"ICC Profiles (*.icm)"}},
      {"Profiles|*.icm;*.icp|All Files (*.*)|*.*||", {"Profiles (*.icm *.icp)", "All Files (*)"}},
      {"Text files|*.txt", {"Text files (*.txt)"}},
      {"Data (*.dat; *.ref)|*.dat; *.ref||", {"Data (*.dat *.ref)"}},
      // Patterns in the description that differ from the real ones are the user's text.
      {"Old (*.old)|*.icm||", {"Old (*.old) (*.icm)"}},
      {"", {}},
      {"||", {}},
      {"Broken", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(desktop::NameFilters(c.filter), c.expected);
  }
}

}  // namespace
