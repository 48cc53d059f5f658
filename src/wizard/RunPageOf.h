#pragma once
// What each page's file registers under its dialog id: run a new page of that class modally.

namespace wizard {

template <typename Page>
int RunPageOf() {
  Page page;
  return page.DoModal();
}

}  // namespace wizard
