/*
 * Merges four groups of templates into one table sorted by id on first use, then answers lookups
 * by binary search.
 */
#include "resources/dialogs/DialogTemplates.h"

#include <algorithm>
#include <vector>

#include "resources/dialogs/TemplateGroups.h"

namespace resources {
namespace {

std::vector<dialogs::DialogTemplate> Gather() {
  std::vector<dialogs::DialogTemplate> all;
  for (auto group :
       {WizardTemplates(), ProgressTemplates(), CreationTemplates(), ViewerTemplates()})
    all.insert(all.end(), group.begin(), group.end());
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return all;
}

}  // namespace

std::span<const dialogs::DialogTemplate> AllDialogTemplates() {
  // The static lives until the program ends, so spans and pointers into it stay valid.
  static const std::vector<dialogs::DialogTemplate> all = Gather();
  return all;
}

const dialogs::DialogTemplate* FindDialogTemplate(int id) {
  const auto all = AllDialogTemplates();
  const auto found = std::lower_bound(all.begin(), all.end(), id,
                                      [](const auto& entry, int key) { return entry.id < key; });
  // lower_bound gives the first id not below the key, so a missing id needs this equality check.
  return found != all.end() && found->id == id ? &*found : nullptr;
}

}  // namespace resources
