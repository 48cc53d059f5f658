// The progress window (a text between two icons above a bar) and the busy window (a text
// beside the animated icon that the window paints at its top-left corner).

#include "resources/dialogs/TemplateGroups.h"

namespace resources {
namespace {

using dialogs::ControlKind;
using dialogs::DialogTemplate;
using dialogs::Rect;

DialogTemplate ProgressWindow() {
  DialogTemplate window;
  window.id = 2142;
  window.title = "Progress...";
  window.width = 267;
  window.height = 81;
  window.controls = {
      {dialogs::kIdStatic, ControlKind::kPicture, "", Rect{7, 10, 22, 20}, 0, 2140},
      {2500, ControlKind::kStaticText, "", Rect{36, 10, 195, 30}, dialogs::kCentreText},
      {dialogs::kIdStatic, ControlKind::kPicture, "", Rect{238, 10, 22, 20}, 0, 2141},
      {2502, ControlKind::kProgressBar, "", Rect{7, 50, 253, 14}},
  };
  return window;
}

DialogTemplate BusyWindow() {
  DialogTemplate window;
  window.id = 2138;
  window.title = "Progress";
  window.width = 194;
  window.height = 57;
  window.controls = {
      {2229, ControlKind::kStaticText, "Generating system files, please wait...",
       Rect{30, 24, 157, 20}},
  };
  return window;
}

}  // namespace

std::vector<DialogTemplate> ProgressTemplates() {
  return {ProgressWindow(), BusyWindow()};
}

}  // namespace resources
