// Linked into every test program: an event that a recording front end was not told to expect
// (a question, a file chooser, a dialog) fails the running test.

#include <gtest/gtest.h>

#include "platform/RecordingFrontEnd.h"

namespace {

const bool kInstalled = [] {
  platform::SetUnexpectedHook([](const std::string& what) { ADD_FAILURE() << what; });
  return true;
}();

}  // namespace
