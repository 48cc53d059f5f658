/*
 * Stores what the system shows and answers from the front of two queues, one for questions and one
 * for choosers. An empty queue counts as unexpected, calls the process-wide hook and then returns
 * a declining answer, so the caller carries on.
 */
#include "platform/RecordingFrontEnd.h"

namespace platform {
namespace {

UnexpectedHook& Hook() {
  // Built on first use, so it is ready even for calls made during static initialization.
  static UnexpectedHook hook;
  return hook;
}

std::string Describe(const Message& message) {
  return "an unexpected question: " + (message.id != 0 ? std::to_string(message.id) + " " : "") +
         "\"" + message.text + "\"";
}

}  // namespace

void SetUnexpectedHook(UnexpectedHook hook) {
  Hook() = std::move(hook);
}

void ReportUnexpected(const std::string& what) {
  // Calling an empty std::function would throw, so without a hook the report is dropped.
  if (Hook()) Hook()(what);
}

ScopedUnexpectedHook::ScopedUnexpectedHook(UnexpectedHook hook) : previous_(std::move(Hook())) {
  Hook() = std::move(hook);
}

ScopedUnexpectedHook::~ScopedUnexpectedHook() {
  Hook() = std::move(previous_);
}

Answer RecordingFrontEnd::Show(const Message& message) {
  messages.push_back(message);
  if (!message.detail.empty()) details.push_back(message.detail);
  // A box with only OK uses up no queued answer.
  if (message.buttons == Buttons::kOk) return Answer::kOk;
  if (answers.empty()) {
    ++unexpected;
    ReportUnexpected(Describe(message));
    return message.buttons == Buttons::kOkCancel ? Answer::kCancel : Answer::kNo;
  }
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<std::string> RecordingFrontEnd::ChooseFile(const FileChoice& choice) {
  fileChoices.push_back(choice);
  if (chosenFiles.empty()) {
    ++unexpected;
    ReportUnexpected("an unexpected file chooser: \"" + choice.title + "\"");
    return std::nullopt;
  }
  // A queued nullopt stands for a cancelled chooser and is not counted as unexpected.
  std::optional<std::string> chosen = chosenFiles.front();
  chosenFiles.pop_front();
  return chosen;
}

void RecordingFrontEnd::ShowProgress(const ProgressState& state) {
  progress.push_back(state);
}

}  // namespace platform
