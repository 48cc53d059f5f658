#include "platform/dialogs/PageRegistry.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace dialogs {
namespace {

// Per id, the registrations in order; the last one runs.
std::map<int, std::vector<const PageRegistration*>>& Registrations() {
  static std::map<int, std::vector<const PageRegistration*>> registrations;
  return registrations;
}

// The innermost page loop: the page handed on, and what to run when the chains are over.
struct PageLoop {
  std::optional<int> next;
  std::vector<std::function<void()>> then;
};

PageLoop*& CurrentLoop() {
  static PageLoop* loop = nullptr;
  return loop;
}

class LoopScope {
 public:
  explicit LoopScope(PageLoop& loop) : outer_(std::exchange(CurrentLoop(), &loop)) {}
  ~LoopScope() { CurrentLoop() = outer_; }
  LoopScope(const LoopScope&) = delete;
  LoopScope& operator=(const LoopScope&) = delete;

 private:
  PageLoop* outer_;
};

}  // namespace

const PageRunner* RunnerOf(int dialogId) {
  const auto found = Registrations().find(dialogId);
  return found != Registrations().end() ? &found->second.back()->run_ : nullptr;
}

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
  const PageRunner* run = RunnerOf(dialogId);
  if (run == nullptr) return std::nullopt;
  // A copy, so that the page may register or unregister pages while it runs.
  return RunPages(PageRunner(*run));
}

// A continuation may hand on a page again; its chain runs before the older continuations, as
// it would have inside the handler that left it.
int RunPages(const PageRunner& first) {
  PageLoop loop;
  const LoopScope scope(loop);
  const int result = first();
  for (;;) {
    while (loop.next) {
      const PageRunner* run = RunnerOf(*std::exchange(loop.next, std::nullopt));
      if (run == nullptr) continue;
      const PageRunner copy = *run;
      copy();
    }
    if (loop.then.empty()) break;
    const std::function<void()> then = std::move(loop.then.back());
    loop.then.pop_back();
    if (then) then();
  }
  return result;
}

void HandOn(int dialogId, std::function<void()> then) {
  PageLoop* loop = CurrentLoop();
  if (loop == nullptr) {
    RunPage(dialogId);
    if (then) then();
    return;
  }
  loop->next = dialogId;
  loop->then.push_back(std::move(then));
}

}  // namespace dialogs
