#pragma once
// What the printer model tests share: a temporary folder, a recording front end, and IT8.7/3
// measurement files of the 928 chart patches, either of real measurements (Debian's FOGRA
// characterisation data, CGATS text) or of values made up by a test.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FograChart.h"
#include "measure/MeasurementSet.h"
#include "platform/FrontEnd.h"
#include "platform/MemoryBlock.h"
#include "platform/RecordingFrontEnd.h"
#include "support/ScratchFolder.h"

namespace output_test {

// An IT8.7/3 file of `sets` patches with the named fields; value(set, field) fills it.
inline void WriteSet(const std::string& path, const std::string& type, int sets,
                     const std::vector<std::string>& fields,
                     const std::function<float(int, int)>& value) {
  measure::MeasurementSet set;
  set.SetType(type);
  set.originator = set.descriptor = set.created = set.serial = set.manufacturer = "\"test\"";
  ASSERT_TRUE(set.Allocate(sets, static_cast<int>(fields.size())));
  for (std::size_t f = 0; f < fields.size(); ++f) set.SetFieldName(static_cast<int>(f), fields[f]);
  for (int s = 0; s < sets; ++s) {
    set.SetSampleId(s, std::to_string(s + 1));
    for (std::size_t f = 0; f < fields.size(); ++f) {
      set.SetValue(s, static_cast<int>(f), value(s, static_cast<int>(f)));
    }
  }
  ASSERT_TRUE(set.Write(path));
}

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_support::MakeScratchFolder("tintara-output");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override {
    platform::MemoryFaults::Reset();
    std::filesystem::remove_all(folder_);
  }

  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  std::string folder_;
  platform::RecordingFrontEnd frontEnd_;
  platform::ScopedFrontEnd scope_{frontEnd_};
};

}  // namespace output_test
