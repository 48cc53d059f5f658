#include "platform/FrontEnd.h"

#include "platform/ConsoleFrontEnd.h"
#include "resources/StringTable.h"

namespace platform {
namespace {

FrontEnd* chosen = nullptr;

FrontEnd& DefaultFrontEnd() {
  static ConsoleFrontEnd console;
  return console;
}

}  // namespace

void SetFrontEnd(FrontEnd* frontEnd) {
  chosen = frontEnd;
}

FrontEnd& CurrentFrontEnd() {
  return chosen != nullptr ? *chosen : DefaultFrontEnd();
}

ScopedFrontEnd::ScopedFrontEnd(FrontEnd& frontEnd) : previous_(chosen) {
  chosen = &frontEnd;
}

ScopedFrontEnd::~ScopedFrontEnd() {
  chosen = previous_;
}

std::string LoadText(int id) {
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

void WarnShortRead(std::string_view path, std::uint64_t read, std::uint64_t expected,
                   std::string_view rest) {
  Warn(std::string(path) + " holds " + std::to_string(read) + " of its " +
       std::to_string(expected) + " bytes; " + std::string(rest));
}

}  // namespace platform
