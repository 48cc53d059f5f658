#pragma once
// Pages find each other by dialog id: each page's file registers a function that runs the page
// modally, so that Next and Back lead across folders without a cycle between them.

#include <functional>
#include <optional>

namespace dialogs {

// Runs a page modally and returns its result (kIdOk, kIdCancel, ...).
using PageRunner = std::function<int()>;

bool IsPageRegistered(int dialogId);
// The page's result, or nothing when no page of that id is registered.
std::optional<int> RunPage(int dialogId);

// Registers a page while it lives: each page's file holds one among its statics, so the page
// goes away with the library that holds it. The latest registration of an id is the one that
// runs; when it goes, the one before comes back (a test may stand in for a page a while):
//   const dialogs::PageRegistration kRegistration{2117, [] { return StartPage().DoModal(); }};
class PageRegistration {
 public:
  PageRegistration(int dialogId, PageRunner run);
  ~PageRegistration();
  friend std::optional<int> RunPage(int dialogId);
  PageRegistration(const PageRegistration&) = delete;
  PageRegistration& operator=(const PageRegistration&) = delete;

 private:
  int dialogId_;
  PageRunner run_;
};

}  // namespace dialogs
