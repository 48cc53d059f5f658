/*
 * Routes messages, questions, file choosers and warnings to one front end, held in a plain
 * process-wide pointer. While that pointer is null, a console front end built on first use answers
 * instead. The free functions look up the current front end at each call, so a switch takes effect
 * with the next message. The pointer is not owned: whoever sets it keeps the object alive until it
 * is replaced.
 */
#include "platform/FrontEnd.h"

#include <errno.h>

#include <cstdlib>
#include <string_view>

#include "platform/ConsoleFrontEnd.h"
#include "resources/StringTable.h"

namespace platform {
namespace {

FrontEnd* chosen = nullptr;

// Until a program chooses a front end (a host that only loads the library), messages go to
// stderr under the program's own name; PRAVEX_QUIET=1 silences them.
FrontEnd& DefaultFrontEnd() {
  static ConsoleFrontEnd console(ConsoleFrontEnd::Policy::kAsk, stderr, stdin, false,
                                 program_invocation_short_name);
  static ConsoleFrontEnd silent = [] {
    ConsoleFrontEnd front(ConsoleFrontEnd::Policy::kNo, stderr, stdin, true,
                          program_invocation_short_name);
    front.Silence();
    return front;
  }();
  // Read at each call, so the variable can still change the choice later; a value other than
  // exactly "1" leaves the console speaking.
  const char* quiet = std::getenv("PRAVEX_QUIET");
  return quiet != nullptr && std::string_view(quiet) == "1" ? static_cast<FrontEnd&>(silent)
                                                            : console;
}

}  // namespace

void SetFrontEnd(FrontEnd* frontEnd) {
  chosen = frontEnd;
}

FrontEnd& CurrentFrontEnd() {
  return chosen != nullptr ? *chosen : DefaultFrontEnd();
}

// Saves the pointer itself, which may be null, so that leaving the outermost scope brings back the
// default. Nested scopes must end in reverse order.
ScopedFrontEnd::ScopedFrontEnd(FrontEnd& frontEnd) : previous_(chosen) {
  chosen = &frontEnd;
}

ScopedFrontEnd::~ScopedFrontEnd() {
  chosen = previous_;
}

std::string LoadText(int id) {
  // Ids of 0 and below skip the table, so a negative id is not cast to a large unsigned one.
  const char* text = id > 0 ? resources::LoadString(static_cast<unsigned>(id)) : nullptr;
  return text != nullptr ? text : "";
}

Answer ShowMessage(int id, Icon icon, Buttons buttons) {
  return ShowMessage(id, LoadText(id), icon, buttons);
}

Answer ShowMessage(int id, std::string text, Icon icon, Buttons buttons) {
  return CurrentFrontEnd().Show(Message{id, std::move(text), icon, buttons});
}

Answer ShowMessage(std::string text, Icon icon, Buttons buttons) {
  return ShowMessage(0, std::move(text), icon, buttons);
}

Answer ShowMessageWithDetail(int id, std::string detail, Icon icon, Buttons buttons) {
  return CurrentFrontEnd().Show(Message{id, LoadText(id), icon, buttons, std::move(detail)});
}

std::optional<std::string> ChooseFile(const FileChoice& choice) {
  return CurrentFrontEnd().ChooseFile(choice);
}

void Warn(const std::string& text) {
  CurrentFrontEnd().Warn(text);
}
void Detail(const std::string& text) {
  CurrentFrontEnd().Detail(text);
}

// With 10 of 16 bytes read, the text is "<path> holds 10 of its 16 bytes; <rest>".
void WarnShortRead(std::string_view path, std::uint64_t read, std::uint64_t expected,
                   std::string_view rest) {
  Warn(std::string(path) + " holds " + std::to_string(read) + " of its " +
       std::to_string(expected) + " bytes; " + std::string(rest));
}

}  // namespace platform
