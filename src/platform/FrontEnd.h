#pragma once
// Everything the system shows or asks goes through one process-wide front end: message boxes
// and questions, file choosers and progress windows. Engine code calls the functions below;
// the program chooses which front end answers (tests record, the command line uses the
// console). Until a program chooses, the console front end answers.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

enum class Icon { kNone, kExclamation, kStop, kQuestion, kInformation };
enum class Buttons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class Answer { kOk, kCancel, kYes, kNo };

struct Message {
  Message(int id = 0, std::string text = {}, Icon icon = Icon::kExclamation,
          Buttons buttons = Buttons::kOk, std::string detail = {})
      : id(id), text(std::move(text)), icon(icon), buttons(buttons), detail(std::move(detail)) {}

  int id = 0;  // string resource id, 0 for a text of its own
  std::string text;
  Icon icon = Icon::kExclamation;
  Buttons buttons = Buttons::kOk;
  // Why, shown below the text: the file and what was wrong with it. Empty when the text says
  // all there is.
  std::string detail;
};

// A file-open or file-save chooser. The filter is "|"-separated: "Text (*.txt)|*.txt||".
struct FileChoice {
  bool open = true;
  std::string title;
  std::string filter;
  std::string defaultExtension;
  std::string initialName;
};

struct ProgressState {
  std::string text;
  std::uint16_t minimum = 0;
  std::uint16_t maximum = 0;
  std::uint16_t position = 0;
  std::uint16_t step = 0;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual Answer Show(const Message& message) = 0;
  // The chosen path, or nothing when the user cancelled.
  virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;
  // A progress window opened, or its text, range or position changed.
  virtual void ShowProgress(const ProgressState& state) = 0;
  virtual void CloseProgress() = 0;
  // The busy window opened with `text`, or its text changed; then it closed. Front ends that
  // draw no busy window keep these.
  virtual void ShowBusy(const std::string& /*text*/) {}
  virtual void CloseBusy() {}
  // The work under an open busy window reached a step: a front end that draws the window lets
  // it repaint and animate (as often as it sees fit; steps may come thousands of times).
  virtual void StepBusy() {}
  // A note beside what the system shows, such as data shorter than its header says; only
  // the console shows it, the system's own windows stay as they are.
  virtual void Warn(const std::string& text) { (void)text; }
  // What the reader knows below the system's message just shown: the file, the line, what was
  // expected and what was found. Only the console shows it.
  virtual void Detail(const std::string& text) { (void)text; }
};

// Thrown by a front end that has no way to answer a question (no terminal, no preset answer),
// so that the command fails instead of guessing.
class UnansweredQuestion : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Chooses the front end; nullptr goes back to the console front end.
void SetFrontEnd(FrontEnd* frontEnd);
FrontEnd& CurrentFrontEnd();

// The front end in use while this object lives.
class ScopedFrontEnd {
 public:
  explicit ScopedFrontEnd(FrontEnd& frontEnd);
  ~ScopedFrontEnd();
  ScopedFrontEnd(const ScopedFrontEnd&) = delete;
  ScopedFrontEnd& operator=(const ScopedFrontEnd&) = delete;

 private:
  FrontEnd* previous_;
};

// The text of string resource `id`; empty when the table has none.
std::string LoadText(int id);

// A message box with the text of resource `id`.
Answer ShowMessage(int id, Icon icon = Icon::kExclamation, Buttons buttons = Buttons::kOk);
// A message box for resource `id` with a text built from it (a path appended, say).
Answer ShowMessage(int id, std::string text, Icon icon, Buttons buttons);
// A message box with a text of its own.
Answer ShowMessage(std::string text, Icon icon, Buttons buttons);
// A message box for resource `id` with the reason below its text.
Answer ShowMessageWithDetail(int id, std::string detail, Icon icon = Icon::kExclamation,
                             Buttons buttons = Buttons::kOk);
std::optional<std::string> ChooseFile(const FileChoice& choice);
void Warn(const std::string& text);
void Detail(const std::string& text);
// Warns that the file held only `read` of the `expected` bytes its header or format gives;
// `rest` tells what the missing bytes are taken as.
void WarnShortRead(std::string_view path, std::uint64_t read, std::uint64_t expected,
                   std::string_view rest);

}  // namespace platform
