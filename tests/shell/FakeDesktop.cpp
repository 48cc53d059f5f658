// Stand-ins for libpravex-qt.so: one that cannot start and says why, and (built with
// TINTARA_FAKE_WITHOUT_OPEN) one without the opening symbol.

#include <cstdio>

#ifndef TINTARA_FAKE_WITHOUT_OPEN
extern "C" __attribute__((visibility("default"))) void* TintaraOpenDesktop(char* reason,
                                                                           int reasonSize) {
  std::snprintf(reason, static_cast<std::size_t>(reasonSize), "no display to open");
  return nullptr;
}
#else
extern "C" __attribute__((visibility("default"))) int TintaraSomethingElse() {
  return 0;
}
#endif
