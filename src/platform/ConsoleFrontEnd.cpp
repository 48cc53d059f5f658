/*
 * Serves the front end's calls with plain text streams. The progress last drawn is remembered in
 * drawnPercent_ and drawnText_, and Show, Warn and Detail call CloseProgress first so that their
 * text does not land on the bar's line. A question or file request that nobody can answer throws
 * UnansweredQuestion instead of assuming a reply.
 */
#include "platform/ConsoleFrontEnd.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// The row of # signs in ShowProgress must be at least this long, since the filled part of the bar
// is cut from it.
constexpr int kBarWidth = 40;

}  // namespace

ConsoleFrontEnd::ConsoleFrontEnd(Policy policy, std::FILE* output, std::FILE* input, bool quiet,
                                 std::string name)
    : policy_(policy), output_(output), input_(input), quiet_(quiet), name_(std::move(name)) {}

Answer ConsoleFrontEnd::Show(const Message& message) {
  // Silent, each kind of message gets its refusing answer; a plain OK box has only OK to give.
  if (silent_) return message.buttons == Buttons::kOk ? Answer::kOk
                      : message.buttons == Buttons::kOkCancel ? Answer::kCancel
                                                              : Answer::kNo;
  CloseProgress();
  std::fprintf(output_, "%s: %s\n", name_.c_str(), message.text.c_str());
  if (!message.detail.empty()) std::fprintf(output_, "  %s\n", message.detail.c_str());
  std::fflush(output_);
  switch (message.buttons) {
    case Buttons::kOk:
      return Answer::kOk;
    case Buttons::kOkCancel:
      return AskYes(message.text) ? Answer::kOk : Answer::kCancel;
    case Buttons::kYesNo:
    case Buttons::kYesNoCancel:
      // A question that also offers Cancel is still answered only with yes or no.
      return AskYes(message.text) ? Answer::kYes : Answer::kNo;
  }
  return Answer::kCancel;
}

bool ConsoleFrontEnd::Interactive() const {
  // The null test must come first, as fileno needs a stream. Both ends have to be terminals, or
  // the user could not see the question or not answer it.
  return input_ != nullptr && ::isatty(::fileno(input_)) && ::isatty(::fileno(output_));
}

bool ConsoleFrontEnd::AskYes(const std::string& question) {
  if (policy_ != Policy::kAsk) return policy_ == Policy::kYes;
  if (!Interactive()) {
    throw UnansweredQuestion("a question needs an answer (use --yes or --no): " + question);
  }
  // Only the first character counts, so "yes" is a yes; an empty line asks again.
  for (;;) {
    std::fprintf(output_, "%s: answer y or n: ", name_.c_str());
    std::fflush(output_);
    char line[64];
    if (std::fgets(line, sizeof line, input_) == nullptr) {
      throw UnansweredQuestion("no answer to: " + question);
    }
    if (line[0] == 'y' || line[0] == 'Y') return true;
    if (line[0] == 'n' || line[0] == 'N') return false;
  }
}

std::optional<std::string> ConsoleFrontEnd::ChooseFile(const FileChoice& choice) {
  // Queued paths are used up in order, one per request, even when silent.
  if (!files_.empty()) {
    std::string path = std::move(files_.front());
    files_.pop_front();
    return path;
  }
  const std::string what = choice.title.empty() ? std::string("a file") : choice.title;
  if (silent_ || !Interactive()) throw UnansweredQuestion("no file given for " + what);
  std::fprintf(output_, "%s: %s: ", name_.c_str(), what.c_str());
  std::fflush(output_);
  char line[4096];
  // End of input or an empty line means that no file was chosen, whereas AskYes throws at end of
  // input.
  if (std::fgets(line, sizeof line, input_) == nullptr) return std::nullopt;
  std::string path(line);
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  if (path.empty()) return std::nullopt;
  return path;
}

void ConsoleFrontEnd::ShowProgress(const ProgressState& state) {
  if (quiet_ || silent_) return;
  const int span = state.maximum - state.minimum;
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
  const int done = std::clamp(state.position - state.minimum, 0, std::max(span, 0));
  // An empty range counts as finished. With a range of 10 to 50, position 20 gives 10 * 100 / 40 =
  // 25 percent, or 10 of 40 cells.
  const int percent = span <= 0 ? 100 : done * 100 / span;
  const bool newText = state.text != drawnText_;
  if (percent == drawnPercent_ && !newText) return;
  // On a terminal the bar is redrawn in place; in a log each step takes a line as it starts
  // and one as it ends.
  const bool terminal = ::isatty(::fileno(output_));
  if (!terminal) {
    // True only on the step that reaches 100, so "done" is not repeated for the same text.
    const bool ends = percent == 100 && drawnPercent_ < 100;
    if (newText || ends) {
      std::fprintf(output_, "%s%s\n", state.text.c_str(), ends ? " done" : "");
      std::fflush(output_);
    }
    drawnPercent_ = percent;
    drawnText_ = state.text;
    return;
  }
  drawnPercent_ = percent;
  drawnText_ = state.text;
  const int filled = percent * kBarWidth / 100;
  std::fprintf(output_, "\r%s [%.*s%*s] %3d%%", state.text.c_str(), filled,
               "########################################", kBarWidth - filled, "", percent);
  std::fflush(output_);
}

void ConsoleFrontEnd::ShowBusy(const std::string& text) {
  if (quiet_ || silent_) return;
  std::fprintf(output_, "%s: %s\n", name_.c_str(), text.c_str());
  std::fflush(output_);
}

void ConsoleFrontEnd::CloseProgress() {
  if (drawnPercent_ >= 0 && ::isatty(::fileno(output_))) std::fputc('\n', output_);
  // With -1 and no text, the next progress call is drawn even if it repeats the last one.
  drawnPercent_ = -1;
  drawnText_.clear();
}

void ConsoleFrontEnd::Warn(const std::string& text) {
  if (silent_) return;
  CloseProgress();
  std::fprintf(output_, "%s: warning: %s\n", name_.c_str(), text.c_str());
  std::fflush(output_);
}

void ConsoleFrontEnd::Detail(const std::string& text) {
  if (silent_) return;
  CloseProgress();
  std::fprintf(output_, "  %s\n", text.c_str());
  std::fflush(output_);
}

}  // namespace platform
