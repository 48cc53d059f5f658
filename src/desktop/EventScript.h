#pragma once
// A test's script of user input, played as real Qt mouse and key events. It is read from the
// file that TINTARA_DESKTOP_SCRIPT names and does nothing unless that variable is set, so that
// a host program that cannot touch Qt (a plain C program, say) can still be driven through the
// dialogs it opens.
//
// One step a line; "#" starts a comment:
//   expect dialog ID      wait (10 s at most, else the script fails) until the innermost
//   expect message ID     modal window is dialog ID or the message box of string ID, or
//   expect checked ID     until its radio button or check box ID is checked
//   click ID              press and release the left button on the centre of control ID
//   click "TEXT"          ... of the button whose text (without "&") is TEXT
//   key NAME              press and release a key on the focused control: Return, Escape,
//                         Tab, Space, Left, Right, Up or Down, or Alt+ and a capital letter
//   type ID "TEXT"        click edit field ID, select all of it and type TEXT key by key
//   drag ID X1 Y1 X2 Y2   press the left button at X1, Y1 of control ID (its own pixels),
//                         move in four steps to X2, Y2 and release it there
//   tab "TEXT"            click the sheet's tab titled TEXT
// A step that cannot be done, or a run that ends before its script, ends the process with a
// message on stderr and exit status 70, so the test fails there and then.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

class QWidget;

namespace desktop {

struct ScriptStep {
  int line = 0;
  QString verb;
  QString what;  // "dialog", "message" or "checked" for expect
  QString argument;
  QString text;             // type: the text typed
  std::vector<int> points;  // drag: X1, Y1, X2, Y2
};

// The steps of a script text; a line that is not a step throws std::runtime_error.
std::vector<ScriptStep> ParseScript(const QString& text);

class EventScript : public QObject {
 public:
  // The script of TINTARA_DESKTOP_SCRIPT, or null when it is not set.
  static std::unique_ptr<EventScript> FromEnvironment();
  explicit EventScript(std::vector<ScriptStep> steps);
  ~EventScript() override;

 private:
  void Tick();
  bool Perform(const ScriptStep& step);
  [[noreturn]] void Fail(const ScriptStep& step, const QString& why);

  std::vector<ScriptStep> steps_;
  std::size_t next_ = 0;
  QTimer timer_;
  QElapsedTimer waiting_;
};

}  // namespace desktop
