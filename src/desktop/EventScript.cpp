#include "desktop/EventScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "desktop/WidgetIds.h"

namespace desktop {
namespace {

constexpr int kTickMilliseconds = 10;
constexpr int kPatienceMilliseconds = 10000;

QString WithoutMnemonic(QString text) {
  return text.remove('&');
}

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

void PostMouse(QWidget* control, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QApplication::postEvent(control, new QMouseEvent(type, at, control->mapToGlobal(at), button,
                                                   buttons, Qt::NoModifier));
}

// A point of the control; negative coordinates count from its right or bottom edge.
QPointF ControlPoint(const QWidget* control, int x, int y) {
  return QPointF(x < 0 ? control->width() + x : x, y < 0 ? control->height() + y : y);
}

void PostKey(QWidget* target, int key, const QString& text) {
  QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

}  // namespace

std::vector<ScriptStep> ParseScript(const QString& text) {
  // verb, then an optional kind word for expect, then a number, a word or a quoted text.
  static const QRegularExpression kStep(
      R"(^\s*(expect|click|key)\s+(?:(dialog|message|checked)\s+)?("[^"]*"|\S+)\s*$)");
  static const QRegularExpression kType(R"re(^\s*type\s+(\d+)\s+"([^"]*)"\s*$)re");
  static const QRegularExpression kDrag(
      R"(^\s*drag\s+(\d+)\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)\s*$)");
  std::vector<ScriptStep> steps;
  const QStringList lines = text.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].section('#', 0, 0).trimmed();
    if (line.isEmpty()) continue;
    if (const QRegularExpressionMatch type = kType.match(line); type.hasMatch()) {
      steps.push_back(ScriptStep{i + 1, "type", "", type.captured(1), type.captured(2), {}});
      continue;
    }
    if (const QRegularExpressionMatch drag = kDrag.match(line); drag.hasMatch()) {
      std::vector<int> points;
      for (int k = 2; k <= 5; ++k) points.push_back(drag.captured(k).toInt());
      steps.push_back(ScriptStep{i + 1, "drag", "", drag.captured(1), "", points});
      continue;
    }
    const QRegularExpressionMatch match = kStep.match(line);
    const bool expect = match.hasMatch() && match.captured(1) == "expect";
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
  connect(&timer_, &QTimer::timeout, this, &EventScript::Tick);
  timer_.start(kTickMilliseconds);
  waiting_.start();
}

EventScript::~EventScript() {
  if (next_ < steps_.size()) Fail(steps_[next_], "the run ended before this step");
}

void EventScript::Tick() {
  if (next_ >= steps_.size()) {
    timer_.stop();
    return;
  }
  const ScriptStep& step = steps_[next_];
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
    const auto* button = qobject_cast<QAbstractButton*>(FindControl(window, step.argument));
    return button != nullptr && button->isChecked();
  }
  if (step.verb == "expect") {
    return WindowName(window) == step.what + " " + step.argument;
  }
  if (step.verb == "click" || step.verb == "type" || step.verb == "drag") {
    QWidget* control = FindControl(window, step.argument);
    if (control == nullptr) Fail(step, WindowName(window) + " has no such control");
    if (step.verb == "type") {
      // Printable characters have the key codes of their upper-case forms.
      for (const QChar c : step.text) PostKey(control, c.toUpper().unicode(), QString(c));
      return true;
    }
    const QPointF from = step.verb == "drag" ? ControlPoint(control, step.points[0], step.points[1])
                                             : QRectF(control->rect()).center();
    const QPointF to =
        step.verb == "drag" ? ControlPoint(control, step.points[2], step.points[3]) : from;
    PostMouse(control, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    if (step.verb == "drag")
      PostMouse(control, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    PostMouse(control, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    return true;
  }
  QWidget* focus = QApplication::focusWidget();
  QWidget* target = focus != nullptr && focus->window() == window ? focus : window;
  const std::optional<Qt::Key> key = KeyNamed(step.argument);
  if (!key) Fail(step, "no key is named " + step.argument);
  PostKey(target, *key, *key == Qt::Key_Space ? " " : *key == Qt::Key_Return ? "\r" : "");
  return true;
}

void EventScript::Fail(const ScriptStep& step, const QString& why) {
  std::fprintf(stderr, "tintara: test script line %d (%s %s%s%s): %s\n", step.line,
               qPrintable(step.verb), qPrintable(step.what), step.what.isEmpty() ? "" : " ",
               qPrintable(step.argument), qPrintable(why));
  std::fflush(stderr);
  std::_Exit(70);
}

}  // namespace desktop
