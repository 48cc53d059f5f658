#pragma once
// The templates of each group of dialogs, gathered by DialogTemplates.cpp.

#include <vector>

#include "platform/dialogs/DialogTemplate.h"

namespace resources {

std::vector<dialogs::DialogTemplate> WizardTemplates();
std::vector<dialogs::DialogTemplate> ProgressTemplates();
std::vector<dialogs::DialogTemplate> CreationTemplates();
std::vector<dialogs::DialogTemplate> ViewerTemplates();

}  // namespace resources
