#include "platform/dialogs/PageRegistry.h"

#include <algorithm>
#include <map>
#include <vector>

namespace dialogs {
namespace {

// Per id, the registrations in order; the last one runs.
std::map<int, std::vector<const PageRegistration*>>& Registrations() {
  static std::map<int, std::vector<const PageRegistration*>> registrations;
  return registrations;
}

}  // namespace

PageRegistration::PageRegistration(int dialogId, PageRunner run)
    : dialogId_(dialogId), run_(std::move(run)) {
  Registrations()[dialogId].push_back(this);
}

PageRegistration::~PageRegistration() {
  auto& registrations = Registrations()[dialogId_];
  std::erase(registrations, this);
  if (registrations.empty()) Registrations().erase(dialogId_);
}

bool IsPageRegistered(int dialogId) {
  return Registrations().count(dialogId) != 0;
}

std::optional<int> RunPage(int dialogId) {
  const auto found = Registrations().find(dialogId);
  if (found == Registrations().end()) return std::nullopt;
  // A copy, so that the page may register or unregister pages while it runs.
  const PageRunner run = found->second.back()->run_;
  return run();
}

}  // namespace dialogs
