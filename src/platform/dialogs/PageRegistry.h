#pragma once
// Pages find each other by dialog id: each page's file registers a function that runs the page
// modally, so that Next and Back lead across folders without a cycle between them. A page that
// leads to another hands it to the page loop, which runs the pages one after the other, so that
// a long walk back and forth keeps one page open at a time.

#include <functional>
#include <optional>

namespace dialogs {

// Runs a page modally and returns its result (kIdOk, kIdCancel, ...).
using PageRunner = std::function<int()>;

bool IsPageRegistered(int dialogId);
// Runs the page and every page handed on after it; the first page's result, or nothing when no
// page of that id is registered.
std::optional<int> RunPage(int dialogId);
// Runs `first` in a page loop of its own: then the page it hands on, the page that one hands
// on, and so on; then the continuations, newest first. The result is first's.
int RunPages(const PageRunner& first);
// From a page's handler: the loop runs page `dialogId` once the current page has closed, and
// `then` once the chain that page starts is over (when the handler would have got control
// back had it run the page itself). Outside a loop both run at once.
void HandOn(int dialogId, std::function<void()> then = {});

// Registers a page while it lives: each page's file holds one among its statics, so the page
// goes away with the library that holds it. The latest registration of an id is the one that
// runs; when it goes, the one before comes back (a test may stand in for a page a while):
//   const dialogs::PageRegistration kRegistration{2117, [] { return StartPage().DoModal(); }};
class PageRegistration {
 public:
  PageRegistration(int dialogId, PageRunner run);
  ~PageRegistration();
  friend const PageRunner* RunnerOf(int dialogId);
  PageRegistration(const PageRegistration&) = delete;
  PageRegistration& operator=(const PageRegistration&) = delete;

 private:
  int dialogId_;
  PageRunner run_;
};

}  // namespace dialogs
