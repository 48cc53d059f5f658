#include "platform/RecordingFrontEnd.h"

namespace platform {

Answer RecordingFrontEnd::Show(const Message& message) {
  messages.push_back(message);
  if (message.buttons == Buttons::kOk) return Answer::kOk;
  if (answers.empty()) {
    ++unexpected;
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
    return std::nullopt;
  }
  std::optional<std::string> chosen = chosenFiles.front();
  chosenFiles.pop_front();
  return chosen;
}

void RecordingFrontEnd::ShowProgress(const ProgressState& state) { progress.push_back(state); }

}  // namespace platform
