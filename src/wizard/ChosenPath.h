#pragma once
// The file choosers of the creation pages take a chosen path only when it has 5 to 254
// characters (a path that long still fits the path buffers with an extension's room).

#include <optional>
#include <string>
#include <utility>

#include "platform/FrontEnd.h"

namespace wizard {

inline std::optional<std::string> ChoosePath(bool open, std::string filter) {
  platform::FileChoice choice;
  choice.open = open;
  choice.filter = std::move(filter);
  std::optional<std::string> path = platform::ChooseFile(choice);
  if (path && (path->size() < 5 || path->size() > 254)) path.reset();
  return path;
}

}  // namespace wizard
