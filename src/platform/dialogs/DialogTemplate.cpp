/*
 * Scans the controls in template order, so the first of duplicate ids wins.
 */
#include "platform/dialogs/DialogTemplate.h"

namespace dialogs {

const ControlTemplate* DialogTemplate::Find(int controlId) const {
  for (const ControlTemplate& control : controls)
    if (control.id == controlId) return &control;
  return nullptr;
}

}  // namespace dialogs
