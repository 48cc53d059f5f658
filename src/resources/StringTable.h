#pragma once
// The string table: every text the system shows or loads by resource id, exactly as the
// messages, captions and progress windows use it (UTF-8).

#include <span>

namespace resources {

struct StringEntry {
  unsigned id;
  const char* text;
};

// Text of string resource `id`, or nullptr when the table has no such id.
const char* LoadString(unsigned id);

// The whole table, sorted by id (for tests and tools).
std::span<const StringEntry> AllStrings();

}  // namespace resources
