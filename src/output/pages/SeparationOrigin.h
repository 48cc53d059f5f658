#pragma once
// The page that opened the separation page, where its Back returns: the measurement-file page
// or the merge page.

namespace output_pages {

inline int& SeparationPageOrigin() {
  static int origin = 0;
  return origin;
}

}  // namespace output_pages
