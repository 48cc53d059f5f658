#pragma once
// File chooser filters as the system writes them, "Text (*.txt)|*.txt|All (*.*)|*.*||", turned
// into the "Description (patterns)" entries of Qt's file dialog.

#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// One entry per description and pattern pair. Patterns separated by ";" become separated by
// spaces, and "*.*" (every file on Windows, dotted or not) becomes "*". A description that
// already ends with its patterns in parentheses keeps them once.
std::vector<std::string> NameFilters(std::string_view filter);

}  // namespace desktop
