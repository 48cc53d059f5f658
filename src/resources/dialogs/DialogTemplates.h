#pragma once
// Every dialog template of the colour manager, by id.

#include <span>

#include "platform/dialogs/DialogTemplate.h"

namespace resources {

// All templates, sorted by id (the gallery draws each; tests check their geometry).
std::span<const dialogs::DialogTemplate> AllDialogTemplates();
// The template with `id`, or nullptr.
const dialogs::DialogTemplate* FindDialogTemplate(int id);

}  // namespace resources
