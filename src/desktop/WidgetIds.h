#pragma once
// The ids that the desktop front end puts on its widgets: a dialog's template id or a message
// box's string id on the window, a control's id on each control. Test scripts and the gallery
// find windows and controls by them.

#include <QString>

class QWidget;

namespace desktop {

void SetDialogId(QWidget* window, int dialogId);
void SetMessageId(QWidget* window, int messageId);
void SetControlId(QWidget* control, int controlId);

// The control's id, or 0 when it has none.
int ControlId(const QWidget* control);
// "dialog 2115", "message 2150", or the window's title in quotes.
QString WindowName(const QWidget* window);

}  // namespace desktop
