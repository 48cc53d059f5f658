/*
 * Cuts a filter list at "|", takes the parts in pairs of description and patterns, and joins each
 * pair into one Qt entry. "Text (*.txt)|*.txt|All (*.*)|*.*||" gives "Text (*.txt)" and "All (*)".
 */
#include "desktop/FileFilter.h"

namespace desktop {
namespace {

// The parts are views into `text`, which must outlive them. Empty parts are kept, so "a;;b" gives
// three and an empty text gives one.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos;
       start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Blanks around patterns and empty patterns are dropped: "*.txt; *.*;" becomes "*.txt *".
std::string Patterns(std::string_view patterns) {
  std::string joined;
  for (std::string_view pattern : Split(patterns, ';')) {
    while (!pattern.empty() && pattern.front() == ' ') pattern.remove_prefix(1);
    while (!pattern.empty() && pattern.back() == ' ') pattern.remove_suffix(1);
    if (pattern.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += pattern == "*.*" ? std::string_view("*") : pattern;
  }
  return joined;
}

}  // namespace

std::vector<std::string> NameFilters(std::string_view filter) {
  std::vector<std::string> filters;
  const std::vector<std::string_view> parts = Split(filter, '|');
  // A last description without patterns is left out.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string_view description = parts[i];
    if (description.empty()) break;  // "||" ends the list
    const std::string patterns = Patterns(parts[i + 1]);
    // Qt reads the patterns from the last parentheses, so a description that shows them
    // already loses that copy and gets the cleaned list instead.
    const std::size_t open = description.rfind('(');
    // The 2 stands for the two parentheses: "Text (*.txt)" has 12 characters with "(" at 5, so 5
    // are compared, "*.txt". Both sides go through Patterns, so spacing and "*.*" make no
    // difference.
    if (description.ends_with(')') && open != std::string_view::npos &&
        Patterns(description.substr(open + 1, description.size() - open - 2)) == patterns) {
      description = description.substr(0, open);
      while (!description.empty() && description.back() == ' ') description.remove_suffix(1);
    }
    filters.push_back(std::string(description) + " (" + patterns + ")");
  }
  return filters;
}

}  // namespace desktop
