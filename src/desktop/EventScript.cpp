/*
 * Turns a script text into steps and plays them, from a repeating timer, as events posted to Qt's
 * queue. ParseScript checks the whole text before anything plays, so a bad line throws before the
 * first step. On each tick Perform tries the step at next_ against the innermost modal window:
 * true moves on, false means try again later, and Fail ends the process. A step counts as done
 * once its events are queued, not handled, so a script waits for their effect with an expect step.
 */
#include "desktop/EventScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabBar>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "desktop/WidgetIds.h"

namespace desktop {
namespace {

constexpr int kTickMilliseconds = 10;
// Counted from the end of the step before, so each step has its own ten seconds.
constexpr int kPatienceMilliseconds = 10000;

// Every "&" goes, a doubled one too: "A && B" becomes "A  B" with two spaces, and a script has to
// spell it that way.
QString WithoutMnemonic(QString text) {
  return text.remove('&');
}

// An argument that reads as a number is matched against ids only, anything else against button
// texts only. Hidden children are passed over, and the first match wins.
QWidget* FindControl(QWidget* window, const QString& argument) {
  bool isNumber = false;
  const int id = argument.toInt(&isNumber);
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (!child->isVisible()) continue;
    if (isNumber && ControlId(child) == id) return child;
    const auto* button = qobject_cast<QAbstractButton*>(child);
    if (!isNumber && button != nullptr && WithoutMnemonic(button->text()) == argument) {
      return child;
    }
  }
  return nullptr;
}

std::optional<Qt::Key> KeyNamed(const QString& name) {
  static const std::pair<const char*, Qt::Key> kKeys[] = {
      {"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape}, {"Tab", Qt::Key_Tab},
      {"Space", Qt::Key_Space},   {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
      {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down}};
  for (const auto& [text, key] : kKeys) {
    if (name == text) return key;
  }
  return std::nullopt;
}

void PostKey(QWidget* target, int key, const QString& text,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // postEvent takes ownership of the events, so they must be on the heap.
  QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
  QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

// `at` is in the target's own pixels. `buttons` is what is held down after the event: the left
// button for a press or a move, none for a release.
void PostMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
  QApplication::postEvent(target, new QMouseEvent(type, at, target->mapToGlobal(at), Qt::LeftButton,
                                                  buttons, Qt::NoModifier));
}

// The steps whose arguments are more than one word: type, drag and tab.
std::optional<ScriptStep> ParseLongStep(const QString& line, int number) {
  static const QRegularExpression kType(R"re(^type\s+(\S+)\s+"([^"]*)"$)re");
  static const QRegularExpression kDrag(
      R"re(^drag\s+(\S+)\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)$)re");
  static const QRegularExpression kTab(R"re(^tab\s+"([^"]*)"$)re");
  if (const QRegularExpressionMatch m = kType.match(line); m.hasMatch())
    return ScriptStep{number, "type", "", m.captured(1), m.captured(2), {}};
  if (const QRegularExpressionMatch m = kDrag.match(line); m.hasMatch()) {
    std::vector<int> points;
    // "drag 7 10 20 -5 40" gives the argument 7 and the points 10, 20, -5, 40; Perform relies on
    // there being four.
    for (int i = 2; i <= 5; ++i) points.push_back(m.captured(i).toInt());
    return ScriptStep{number, "drag", "", m.captured(1), "", points};
  }
  if (const QRegularExpressionMatch m = kTab.match(line); m.hasMatch())
    return ScriptStep{number, "tab", "", m.captured(1), "", {}};
  return std::nullopt;
}

}  // namespace

std::vector<ScriptStep> ParseScript(const QString& text) {
  // verb, then an optional kind word for expect, then a number, a word or a quoted text.
  static const QRegularExpression kStep(
      R"(^\s*(expect|click|key)\s+(?:(dialog|message|checked)\s+)?("[^"]*"|\S+)\s*$)");
  std::vector<ScriptStep> steps;
  const QStringList lines = text.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    // The comment is cut off before quotes are looked at, so a quoted text cannot hold a "#".
    const QString line = lines[i].section('#', 0, 0).trimmed();
    if (line.isEmpty()) continue;
    if (std::optional<ScriptStep> step = ParseLongStep(line, i + 1)) {
      steps.push_back(*step);
      continue;
    }
    const QRegularExpressionMatch match = kStep.match(line);
    const bool expect = match.hasMatch() && match.captured(1) == "expect";
    // expect needs a kind word and the other verbs must not have one: "expect 5" and "click dialog
    // 5" both throw.
    if (!match.hasMatch() || expect != !match.captured(2).isEmpty()) {
      throw std::runtime_error("test script line " + std::to_string(i + 1) +
                               " is not a step: " + line.toStdString());
    }
    QString argument = match.captured(3);
    if (argument.startsWith('"')) argument = argument.mid(1, argument.size() - 2);
    steps.push_back(ScriptStep{i + 1, match.captured(1), match.captured(2), argument, "", {}});
  }
  return steps;
}

std::unique_ptr<EventScript> EventScript::FromEnvironment() {
  const char* path = std::getenv("TINTARA_DESKTOP_SCRIPT");
  if (path == nullptr || *path == '\0') return nullptr;
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(std::string("cannot read the test script ") + path);
  }
  return std::make_unique<EventScript>(ParseScript(QString::fromUtf8(file.readAll())));
}

EventScript::EventScript(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {
  // The ticks come from whichever event loop is running, a modal dialog's own loop included, which
  // lets the script act while exec() blocks its caller.
  connect(&timer_, &QTimer::timeout, this, &EventScript::Tick);
  timer_.start(kTickMilliseconds);
  waiting_.start();
}

EventScript::~EventScript() {
  // Reached with steps left over, this ends the process inside the destructor; a script played to
  // its end passes silently.
  if (next_ < steps_.size()) Fail(steps_[next_], "the run ended before this step");
}

void EventScript::Tick() {
  if (next_ >= steps_.size()) {
    timer_.stop();
    return;
  }
  const ScriptStep& step = steps_[next_];
  // False comes back only while no modal window is visible or an expect is unmet. Other steps that
  // cannot be done fail at once, without waiting.
  if (Perform(step)) {
    ++next_;
    waiting_.restart();
  } else if (waiting_.elapsed() > kPatienceMilliseconds) {
    QWidget* modal = QApplication::activeModalWidget();
    Fail(step, "not done in time; the innermost modal window is " +
                   (modal != nullptr ? WindowName(modal) : QString("none")));
  }
}

bool EventScript::Perform(const ScriptStep& step) {
  QWidget* window = QApplication::activeModalWidget();
  if (window == nullptr || !window->isVisible()) return false;
  if (step.verb == "expect" && step.what == "checked") {
    // A missing control or one that is no button gives null here, which counts as not yet checked.
    const auto* button = qobject_cast<QAbstractButton*>(FindControl(window, step.argument));
    return button != nullptr && button->isChecked();
  }
  if (step.verb == "expect") {
    // Kind and argument are joined for the comparison, as in "dialog 105".
    return WindowName(window) == step.what + " " + step.argument;
  }
  if (step.verb == "tab") {
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
      for (int i = 0; i < bar->count(); ++i) {
        if (WithoutMnemonic(bar->tabText(i)) != step.argument) continue;
        const QPointF centre = QRectF(bar->tabRect(i)).center();
        PostMouse(bar, QEvent::MouseButtonPress, centre, Qt::LeftButton);
        PostMouse(bar, QEvent::MouseButtonRelease, centre, Qt::NoButton);
        return true;
      }
    }
    Fail(step, WindowName(window) + " has no such tab");
  }
  QWidget* control = nullptr;
  if (step.verb == "click" || step.verb == "type" || step.verb == "drag") {
    control = FindControl(window, step.argument);
    if (control == nullptr) Fail(step, WindowName(window) + " has no such control");
  }
  if (step.verb == "click" || step.verb == "type") {
    const QPointF centre = QRectF(control->rect()).center();
    PostMouse(control, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    PostMouse(control, QEvent::MouseButtonRelease, centre, Qt::NoButton);
    if (step.verb == "click") return true;
    PostKey(control, Qt::Key_A, "", Qt::ControlModifier);
    // Typing replaces the selection; with no text to type, Delete has to clear it.
    if (step.text.isEmpty()) PostKey(control, Qt::Key_Delete, "");
    // Key code 0 names no key: the character travels only as the event's text.
    for (const QChar c : step.text) PostKey(control, 0, QString(c));
    return true;
  }
  if (step.verb == "drag") {
    const QPointF from(step.points[0], step.points[1]), to(step.points[2], step.points[3]);
    PostMouse(control, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // From x 10 to x 50 the moves land on 20, 30, 40 and 50, so the last is already at the release
    // point.
    for (int i = 1; i <= 4; ++i)
      PostMouse(control, QEvent::MouseMove, from + (to - from) * (i / 4.0), Qt::LeftButton);
    PostMouse(control, QEvent::MouseButtonRelease, to, Qt::NoButton);
    return true;
  }
  QWidget* focus = QApplication::focusWidget();
  // Focus may lie in another window; the modal window itself then gets the key.
  QWidget* target = focus != nullptr && focus->window() == window ? focus : window;
  // Alt and a letter: a posted key press is offered to the shortcuts first, as typed keys are.
  static const QRegularExpression kAlt("^Alt\\+([A-Z])$");
  if (const QRegularExpressionMatch alt = kAlt.match(step.argument); alt.hasMatch()) {
    const QChar letter = alt.captured(1)[0];
    // Qt's letter keys are consecutive: for Alt+C, Key_A + 2 is Key_C, with the text "c".
    PostKey(target, Qt::Key_A + (letter.unicode() - 'A'), QString(letter.toLower()),
            Qt::AltModifier);
    return true;
  }
  const std::optional<Qt::Key> key = KeyNamed(step.argument);
  if (!key) Fail(step, "no key is named " + step.argument);
  PostKey(target, *key, *key == Qt::Key_Space ? " " : *key == Qt::Key_Return ? "\r" : "");
  return true;
}

void EventScript::Fail(const ScriptStep& step, const QString& why) {
  std::fprintf(stderr, "tintara: test script line %d (%s %s%s%s): %s\n", step.line,
               qPrintable(step.verb), qPrintable(step.what), step.what.isEmpty() ? "" : " ",
               qPrintable(step.argument), qPrintable(why));
  // _Exit runs no destructors or exit handlers, so the message is flushed by hand first.
  std::fflush(stderr);
  std::_Exit(70);
}

}  // namespace desktop
