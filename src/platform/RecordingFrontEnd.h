#pragma once
// The front end of tests: it records every message, chooser and progress state in order and
// answers questions and choosers from queues the test fills. A question or chooser with no
// queued answer is counted in `unexpected` (and answered No / Cancel) so the test can fail.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/FrontEnd.h"

namespace platform {

class RecordingFrontEnd : public FrontEnd {
 public:
  Answer Show(const Message& message) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  void ShowProgress(const ProgressState& state) override;
  void CloseProgress() override { ++progressClosed; }
  void Warn(const std::string& text) override { warnings.push_back(text); }

  std::vector<Message> messages;
  std::deque<Answer> answers;
  std::vector<FileChoice> fileChoices;
  std::deque<std::optional<std::string>> chosenFiles;
  std::vector<ProgressState> progress;
  int progressClosed = 0;
  std::vector<std::string> warnings;
  int unexpected = 0;
};

}  // namespace platform
