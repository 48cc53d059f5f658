#include "platform/dialogs/PageRegistry.h"

#include <map>

namespace dialogs {
namespace {

std::map<int, PageRunner>& Pages() {
  static std::map<int, PageRunner> pages;
  return pages;
}

}  // namespace

void RegisterPage(int dialogId, PageRunner run) {
  Pages()[dialogId] = std::move(run);
}

void UnregisterPage(int dialogId) {
  Pages().erase(dialogId);
}

bool IsPageRegistered(int dialogId) {
  return Pages().count(dialogId) != 0;
}

std::optional<int> RunPage(int dialogId) {
  const auto found = Pages().find(dialogId);
  if (found == Pages().end()) return std::nullopt;
  // A copy, so that a page registering another one while it runs cannot pull it away.
  const PageRunner run = found->second;
  return run();
}

PageRegistration::PageRegistration(int dialogId, PageRunner run) : dialogId_(dialogId) {
  RegisterPage(dialogId, std::move(run));
}

PageRegistration::~PageRegistration() {
  UnregisterPage(dialogId_);
}

}  // namespace dialogs
