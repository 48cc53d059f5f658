/*
 * Stores ids on widgets as dynamic Qt properties and reads them back, so no widget subclass is
 * needed for them. Each kind of id has its own property name, shared by its setter and its reader.
 */
#include "desktop/WidgetIds.h"

#include <QVariant>
#include <QWidget>

namespace desktop {
namespace {

constexpr const char* kDialog = "tintaraDialog";
constexpr const char* kMessage = "tintaraMessage";
constexpr const char* kControl = "tintaraControl";

}  // namespace

void SetDialogId(QWidget* window, int dialogId) { window->setProperty(kDialog, dialogId); }
void SetMessageId(QWidget* window, int messageId) { window->setProperty(kMessage, messageId); }
void SetControlId(QWidget* control, int controlId) { control->setProperty(kControl, controlId); }

int ControlId(const QWidget* control) { return control->property(kControl).toInt(); }

QString WindowName(const QWidget* window) {
  // Validity is tested, not the value, so an id of 0 still counts as set.
  if (const QVariant id = window->property(kDialog); id.isValid()) {
    return "dialog " + QString::number(id.toInt());
  }
  if (const QVariant id = window->property(kMessage); id.isValid()) {
    return "message " + QString::number(id.toInt());
  }
  return '"' + window->windowTitle() + '"';
}

}  // namespace desktop
