#pragma once
// Pages find each other by dialog id: each page's file registers a function that runs the page
// modally, so that Next and Back lead across folders without a cycle between them.

#include <functional>
#include <optional>

namespace dialogs {

// Runs a page modally and returns its result (kIdOk, kIdCancel, ...).
using PageRunner = std::function<int()>;

void RegisterPage(int dialogId, PageRunner run);
void UnregisterPage(int dialogId);
bool IsPageRegistered(int dialogId);
// The page's result, or nothing when no page of that id is registered.
std::optional<int> RunPage(int dialogId);

// Registers a page when its file's statics are initialised, and takes it away when they are
// destroyed (the library holding the page may be unloaded while the registry stays):
//   const dialogs::PageRegistration kRegistration{2117, [] { return StartPage().DoModal(); }};
class PageRegistration {
 public:
  PageRegistration(int dialogId, PageRunner run);
  ~PageRegistration();
  PageRegistration(const PageRegistration&) = delete;
  PageRegistration& operator=(const PageRegistration&) = delete;

 private:
  int dialogId_;
};

}  // namespace dialogs
