#pragma once
// The front end of tests: it records every message, chooser and progress state in order and
// answers questions and choosers from queues the test fills. A question or chooser with no
// queued answer is counted in `unexpected`, answered No / Cancel, and reported through
// ReportUnexpected, which fails the running test.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FrontEnd.h"

namespace platform {

// What happens to an event that a recording front end was not told to expect. The test
// support installs a hook that fails the running test; a report must survive the pages, which
// catch every exception that escapes them, so it is a call and not a throw.
using UnexpectedHook = std::function<void(const std::string& what)>;
void SetUnexpectedHook(UnexpectedHook hook);
void ReportUnexpected(const std::string& what);

// Replaces the hook while it lives (for tests of the recording itself).
class ScopedUnexpectedHook {
 public:
  explicit ScopedUnexpectedHook(UnexpectedHook hook);
  ~ScopedUnexpectedHook();
  ScopedUnexpectedHook(const ScopedUnexpectedHook&) = delete;
  ScopedUnexpectedHook& operator=(const ScopedUnexpectedHook&) = delete;

 private:
  UnexpectedHook previous_;
};

class RecordingFrontEnd : public FrontEnd {
 public:
  Answer Show(const Message& message) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  void ShowProgress(const ProgressState& state) override;
  void CloseProgress() override { ++progressClosed; }
  void ShowBusy(const std::string& text) override {
    busy.push_back(text);
    busyOpen_ = true;
  }
  void CloseBusy() override {
    ++busyClosed;
    busyOpen_ = false;
  }
  void StepBusy() override { busySteps += busyOpen_ ? 1 : 0; }
  void Warn(const std::string& text) override { warnings.push_back(text); }
  void Detail(const std::string& text) override { details.push_back(text); }

  std::vector<Message> messages;
  std::deque<Answer> answers;
  std::vector<FileChoice> fileChoices;
  std::deque<std::optional<std::string>> chosenFiles;
  std::vector<ProgressState> progress;
  int progressClosed = 0;
  std::vector<std::string> busy;
  int busyClosed = 0;
  int busySteps = 0;  // steps reported while a busy window was open
  std::vector<std::string> warnings;
  std::vector<std::string> details;
  int unexpected = 0;

 private:
  bool busyOpen_ = false;
};

}  // namespace platform
