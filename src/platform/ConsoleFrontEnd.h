#pragma once
// The front end of the command line: messages go to stderr as "<program>: <text>", questions are
// asked on the terminal or answered by a preset answer (--yes / --no), file choosers take the
// paths the command was given, progress windows are drawn as a bar on a terminal (in a log, a line
// as each step starts and ends) and the busy window as its text.

#include <cstdio>
#include <deque>
#include <string>

#include "platform/FrontEnd.h"

namespace platform {

class ConsoleFrontEnd : public FrontEnd {
 public:
  enum class Policy { kAsk, kYes, kNo };

  // Quiet, it shows no progress and no busy note; messages, questions and warnings stay.
  // `name` starts every line it writes.
  explicit ConsoleFrontEnd(Policy policy = Policy::kAsk, std::FILE* output = stderr,
                           std::FILE* input = stdin, bool quiet = false,
                           std::string name = "tintara");
  // Shows nothing at all and answers every question with No.
  void Silence() { silent_ = true; }

  Answer Show(const Message& message) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  void ShowProgress(const ProgressState& state) override;
  void CloseProgress() override;
  void ShowBusy(const std::string& text) override;
  // "tintara: warning: <text>" on stderr.
  void Warn(const std::string& text) override;
  void Detail(const std::string& text) override;

  // A path the next file chooser returns.
  void QueueFile(std::string path) { files_.push_back(std::move(path)); }

 private:
  bool AskYes(const std::string& question);
  bool Interactive() const;

  Policy policy_;
  std::FILE* output_;
  std::FILE* input_;
  bool quiet_;
  std::string name_;
  bool silent_ = false;
  std::deque<std::string> files_;
  int drawnPercent_ = -1;
  std::string drawnText_;
};

}  // namespace platform
