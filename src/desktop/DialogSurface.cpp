#include "desktop/DialogSurface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <map>

#include "desktop/HandlerGuard.h"
#include "desktop/PainterCanvas.h"
#include "desktop/WidgetIds.h"
#include "resources/dialogs/Images.h"

namespace desktop {

using dialogs::ControlKind;
using dialogs::ControlState;
using dialogs::ControlTemplate;

namespace {

QString ToQString(const std::string& text) {
  return QString::fromStdString(text);
}

// Static texts show "&x" as an underlined x on the system's home platform; here the letter
// stays and the marker goes ("&&" is one "&").
QString WithoutMnemonic(const std::string& text) {
  QString shown;
  const QString source = ToQString(text);
  for (qsizetype i = 0; i < source.size(); ++i) {
    // Skips the marker and keeps what follows it: "&File" gives "File" and "R&&D" gives "R&D". An
    // "&" at the very end has nothing to mark and stays.
    if (source[i] == '&' && i + 1 < source.size()) ++i;
    shown += source[i];
  }
  return shown;
}

// A list's items, to be compared with what its widget shows (refilled only when they differ,
// so that a sync keeps the user's scrolling).
QStringList Items(const ControlState& state) {
  QStringList items;
  for (const std::string& item : state.items) items << ToQString(item);
  return items;
}

// Takes the item reader as a parameter because combo boxes and list widgets give out their texts
// through different calls.
template <typename TextAt>
QStringList Shown(int count, TextAt textAt) {
  QStringList shown;
  for (int i = 0; i < count; ++i) shown << textAt(i);
  return shown;
}

Qt::CursorShape Shape(dialogs::CursorShape shape) {
  switch (shape) {
    case dialogs::CursorShape::kArrow:
      return Qt::ArrowCursor;
    case dialogs::CursorShape::kSizeNorthSouth:
      return Qt::SizeVerCursor;
    case dialogs::CursorShape::kSizeWestEast:
      return Qt::SizeHorCursor;
    case dialogs::CursorShape::kSizeAll:
      return Qt::SizeAllCursor;
    case dialogs::CursorShape::kCross:
      return Qt::CrossCursor;
    case dialogs::CursorShape::kWait:
      return Qt::WaitCursor;
  }
  return Qt::ArrowCursor;
}

// An up-down control: two arrow buttons that move the position by one within its range.
class Spin : public QWidget {
 public:
  // Keeps no position of its own: each click passes +1 or -1 to step, and the handler given by
  // MakeControl adds that to the dialog's current position.
  Spin(std::function<void(int)> step, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
      auto* button = new QToolButton(this);
      button->setArrowType(arrow);
      // Holding an arrow down repeats clicked, so the position keeps moving.
      button->setAutoRepeat(true);
      // With the size hints ignored, the two arrows share whatever height the template gives,
      // however small.
      button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
      // Both captures are copies: the pair that delta comes from is gone once the loop ends, long
      // before a click.
      connect(button, &QToolButton::clicked, this, [step, delta = delta] { step(delta); });
      layout->addWidget(button);
    }
  }
};

// Radio buttons and check boxes answer a click anywhere in their rectangle, as on the
// system's home platform, not only on their mark and text.
template <typename Button>
class WholeButton : public Button {
 public:
  using Button::Button;

 protected:
  bool hitButton(const QPoint& at) const override { return this->rect().contains(at); }
};

// Next, Finish and Back answer Alt and their first letter on every page, as the pages that
// give them a mnemonic do: a text without one gets it on its first letter.
QString ButtonText(int id, const std::string& text) {
  const QString shown = ToQString(text);
  const bool navigation = id == dialogs::kIdNext || id == dialogs::kIdBack || text == "Finish";
  if (!navigation || shown.contains('&')) return shown;
  for (qsizetype i = 0; i < shown.size(); ++i)
    if (shown[i].isLetter()) return shown.left(i) + '&' + shown.mid(i);
  return shown;
}

}  // namespace

// A radio button that steps through its group with the arrow keys, selecting as it goes, as
// radio groups do on the system's home platform.
class DialogSurface::Radio : public WholeButton<QRadioButton> {
 public:
  Radio(DialogSurface& surface, QWidget* parent)
      : WholeButton<QRadioButton>(parent), surface_(surface) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Left) return surface_.StepRadio(this, -1);
    if (key == Qt::Key_Down || key == Qt::Key_Right) return surface_.StepRadio(this, 1);
    WholeButton<QRadioButton>::keyPressEvent(event);
  }

 private:
  DialogSurface& surface_;
};

// A list box that opens its current item on a double-click or Enter. Enter that the dialog has
// no use for goes on to the default button.
class DialogSurface::List : public QListWidget {
 public:
  List(DialogSurface& surface, int id, QWidget* parent)
      : QListWidget(parent), surface_(surface), id_(id) {
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Activate(row(item)); });
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier && currentRow() >= 0 &&
        Activate(currentRow()))
      return event->accept();
    QListWidget::keyPressEvent(event);
  }

 private:
  bool Activate(int row) {
    bool used = false;
    surface_.UserInput([&] { used = surface_.dialog_.ActivateItem(id_, row); });
    return used;
  }

  DialogSurface& surface_;
  int id_;
};

// A picture: its bitmap or icon, a sunken frame if its style asks, then what the dialog paints
// on it. Mouse input goes to the dialog in client-area pixels.
class DialogSurface::Picture : public QFrame {
 public:
  Picture(DialogSurface& surface, int id, QWidget* parent)
      : QFrame(parent), surface_(surface), id_(id) {
    // Without tracking, Qt reports moves only while a button is held, and the dialog would miss
    // plain hovering.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    if (surface_.detached_) return;
    QPainter painter(this);
    const ControlState* state = surface_.dialog_.Control(id_);
    if (state != nullptr && state->image != 0) {
      // Bitmaps fill their frame: the dialog font here is not the one they were drawn for,
      // so the frame is a little larger or smaller than the bitmap. Icons keep their size.
      const QImage image = ResourceImage(state->image);
      const resources::Image* resource = resources::FindImage(state->image);
      if (!image.isNull() && resource != nullptr && !resource->icon) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(contentsRect(), image);
      } else if (!image.isNull()) {
        painter.drawImage(0, 0, image);
      }
    }
    painter.translate(-pos());
    PainterCanvas canvas(painter, surface_.font_);
    RunHandler([&] { surface_.dialog_.Paint(id_, canvas); });
  }
  void mousePressEvent(QMouseEvent* event) override { Send(dialogs::MouseAction::kDown, event); }
  void mouseMoveEvent(QMouseEvent* event) override { Send(dialogs::MouseAction::kMove, event); }
  void mouseReleaseEvent(QMouseEvent* event) override { Send(dialogs::MouseAction::kUp, event); }

 private:
  void Send(dialogs::MouseAction action, QMouseEvent* event) {
    if (action == dialogs::MouseAction::kMove && surface_.dialog_.Capture() == 0 &&
        event->buttons() == Qt::NoButton && !rect().contains(event->position().toPoint())) {
      return;
    }
    const QPoint at = event->position().toPoint() + pos();
    surface_.UserInput([&] {
      surface_.dialog_.Mouse(action, id_, dialogs::Point{at.x(), at.y()});
    });
  }

  DialogSurface& surface_;
  int id_;
};

DialogSurface::DialogSurface(dialogs::Dialog& dialog, const QFont& font,
                             const dialogs::FontMetrics& metrics, QWidget* parent)
    : QWidget(parent), dialog_(dialog), font_(font), metrics_(metrics) {
  setFont(font_);
  setMouseTracking(true);
  SetDialogId(this, dialog.Id());
  const dialogs::Rect client = dialogs::UnitsToPixels(
      dialogs::Rect{0, 0, dialog.Template().width, dialog.Template().height}, metrics_);
  setFixedSize(client.width, client.height);
  for (const ControlTemplate& control : dialog.Template().controls) {
    QWidget* widget = MakeControl(control);
    const dialogs::Rect r = dialogs::UnitsToPixels(control.rect, metrics_);
    // A combo box's rectangle includes its drop-down list; the box itself has its own height.
    const int height = control.kind == ControlKind::kComboBox
                           ? std::min(r.height, widget->sizeHint().height())
                           : r.height;
    widget->setGeometry(r.x, r.y, r.width, height);
    if (control.Has(dialogs::kFixedPitch)) UseFixedPitch(*widget);
    SetControlId(widget, control.id);
    widgets_.push_back(widget);
  }
  // Group boxes frame other controls and must not cover them.
  for (QWidget* widget : widgets_) {
    if (qobject_cast<QGroupBox*>(widget) != nullptr) widget->lower();
  }
  Sync();
  UpdateCursor();
}

DialogSurface::~DialogSurface() {
  // Qt has one mouse grabber for the whole application. Only a grab held by a widget of this
  // surface is given up; one held elsewhere is left alone.
  if (QWidget* grabber = QWidget::mouseGrabber(); grabber != nullptr && isAncestorOf(grabber)) {
    grabber->releaseMouse();
  }
}

template <typename Input>
void DialogSurface::UserInput(Input input) {
  if (syncing_ || detached_) return;
  RunHandler(input);
  // A modal dialog outlives its window; a modeless window that the input closed is detached
  // by now, and Sync leaves it alone.
  Sync();
}

QWidget* DialogSurface::MakeControl(const ControlTemplate& control) {
  const int id = control.id;
  switch (control.kind) {
    case ControlKind::kStaticText: {
      auto* label = new QLabel(this);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignTop | (control.Has(dialogs::kCentreText)  ? Qt::AlignHCenter
                                          : control.Has(dialogs::kRightText) ? Qt::AlignRight
                                                                             : Qt::AlignLeft));
      if (control.Has(dialogs::kSunken)) {
        // A read-only field: one line, centred in its frame with no margin, so that a field
        // of the system's height keeps the descenders of its text (g, p) at every scale.
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setWordWrap(false);
        label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        label->setMargin(0);
        label->setIndent(2);
      }
      return label;
    }
    case ControlKind::kPicture: {
      auto* picture = new Picture(*this, id, this);
      if (control.Has(dialogs::kSunken)) picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      return picture;
    }
    case ControlKind::kGroupBox:
      return new QGroupBox(this);
    case ControlKind::kPushButton: {
      auto* button = new QPushButton(this);
      button->setDefault(control.Has(dialogs::kDefaultButton));
      button->setAutoDefault(true);
      connect(button, &QPushButton::clicked, this,
              [this, id] { UserInput([&] { dialog_.ClickButton(id); }); });
      return button;
    }
    case ControlKind::kRadioButton:
    case ControlKind::kCheckBox: {
      QAbstractButton* button =
          control.kind == ControlKind::kRadioButton
              ? static_cast<QAbstractButton*>(new Radio(*this, this))
              : static_cast<QAbstractButton*>(new WholeButton<QCheckBox>(this));
      // The dialog keeps the groups: Qt's own exclusivity would join every radio button here.
      button->setAutoExclusive(false);
      connect(button, &QAbstractButton::clicked, this,
              [this, id] { UserInput([&] { dialog_.ClickButton(id); }); });
      return button;
    }
    case ControlKind::kEdit: {
      if (control.Has(dialogs::kMultiLine)) {
        auto* edit = new QPlainTextEdit(this);
        edit->setReadOnly(control.Has(dialogs::kReadOnly));
        connect(edit, &QPlainTextEdit::textChanged, this, [this, id, edit] {
          UserInput([&] { dialog_.EditText(id, edit->toPlainText().toStdString()); });
        });
        return edit;
      }
      auto* edit = new QLineEdit(this);
      edit->setReadOnly(control.Has(dialogs::kReadOnly));
      if (control.Has(dialogs::kNumber)) {
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
      }
      connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        UserInput([&] { dialog_.EditText(id, text.toStdString()); });
      });
      return edit;
    }
    case ControlKind::kComboBox: {
      auto* combo = new QComboBox(this);
      combo->setEditable(!control.Has(dialogs::kDropDownList));
      connect(combo, &QComboBox::activated, this,
              [this, id](int index) { UserInput([&] { dialog_.ChooseItem(id, index); }); });
      if (combo->isEditable()) {
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, id](const QString& text) {
          UserInput([&] { dialog_.EditText(id, text.toStdString()); });
        });
      }
      return combo;
    }
    case ControlKind::kListBox: {
      // The selection, not the current row: a list that takes the focus makes its first row
      // current without anyone choosing it.
      auto* list = new List(*this, id, this);
      connect(list, &QListWidget::itemSelectionChanged, this, [this, id, list] {
        const QList<QListWidgetItem*> chosen = list->selectedItems();
        const int row = chosen.isEmpty() ? -1 : list->row(chosen.front());
        if (row != dialog_.Selection(id)) UserInput([&] { dialog_.ChooseItem(id, row); });
      });
      return list;
    }
    case ControlKind::kTreeView: {
      auto* tree = new QTreeWidget(this);
      tree->setHeaderHidden(true);
      connect(tree, &QTreeWidget::itemSelectionChanged, this, [this, id, tree] {
        const QList<QTreeWidgetItem*> chosen = tree->selectedItems();
        if (chosen.isEmpty()) return;
        const int handle = chosen.front()->data(0, Qt::UserRole).toInt();
        if (handle != dialog_.TreeSelection(id)) {
          UserInput([&] { dialog_.ChooseTreeItem(id, handle); });
        }
      });
      return tree;
    }
    case ControlKind::kSpin:
      return new Spin(
          [this, id](int delta) {
            UserInput([&] { dialog_.MovePosition(id, dialog_.Position(id) + delta); });
          },
          this);
    case ControlKind::kTrackbar: {
      auto* slider =
          new QSlider(control.Has(dialogs::kVertical) ? Qt::Vertical : Qt::Horizontal, this);
      slider->setTickPosition(QSlider::TicksBelow);
      connect(slider, &QSlider::valueChanged, this,
              [this, id](int value) { UserInput([&] { dialog_.MovePosition(id, value); }); });
      return slider;
    }
    case ControlKind::kProgressBar: {
      auto* bar = new QProgressBar(this);
      bar->setTextVisible(false);
      return bar;
    }
  }
  return new QWidget(this);
}

// The system's fixed-pitch font at the dialog font's size. A text in it starts where a list's
// item texts start, so that column labels over a list of padded lines stand over their columns.
void DialogSurface::UseFixedPitch(QWidget& widget) {
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Some platforms (the offscreen one) name no fixed-pitch font; fontconfig still finds one.
  if (const QFontMetrics metrics(fixed);
      metrics.horizontalAdvance("iiii") != metrics.horizontalAdvance("WWWW")) {
    fixed.setFamily("monospace");
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
  }
  if (font_.pixelSize() > 0) {
    fixed.setPixelSize(font_.pixelSize());
  } else {
    fixed.setPointSizeF(font_.pointSizeF());
  }
  widget.setFont(fixed);
  if (auto* label = qobject_cast<QLabel*>(&widget)) {
    label->setIndent(style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                     style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
  }
}

void DialogSurface::Sync(int id) {
  if (detached_) return;
  const std::vector<ControlState>& controls = dialog_.Controls();
  for (std::size_t i = 0; i < controls.size() && i < widgets_.size(); ++i) {
    if (id == 0 || controls[i].id == id) SyncControl(i);
  }
  UpdateTabStops();
}

// The radio buttons of one group, which runs from a control with the group style up to the
// next one, as the dialog groups them.
std::vector<std::size_t> DialogSurface::RadioGroupOf(std::size_t index) const {
  const auto& controls = dialog_.Template().controls;
  std::size_t first = index;
  while (first > 0 && !controls[first].Has(dialogs::kGroup)) --first;
  std::size_t end = index + 1;
  while (end < controls.size() && !controls[end].Has(dialogs::kGroup)) ++end;
  std::vector<std::size_t> group;
  for (std::size_t i = first; i < end; ++i)
    if (controls[i].kind == ControlKind::kRadioButton) group.push_back(i);
  return group;
}

void DialogSurface::StepRadio(QWidget* from, int step) {
  const auto at = std::find(widgets_.begin(), widgets_.end(), from);
  if (at == widgets_.end()) return;
  const std::vector<std::size_t> group =
      RadioGroupOf(static_cast<std::size_t>(at - widgets_.begin()));
  const auto self =
      std::find(group.begin(), group.end(), static_cast<std::size_t>(at - widgets_.begin()));
  const auto count = static_cast<std::ptrdiff_t>(group.size());
  for (std::ptrdiff_t n = 1; n < count; ++n) {
    const std::size_t next =
        group[static_cast<std::size_t>(((self - group.begin()) + step * n) % count + count) %
              count];
    QWidget* widget = widgets_[next];
    if (!widget->isEnabled() || !widget->isVisible()) continue;
    widget->setFocus(Qt::TabFocusReason);
    const int id = dialog_.Template().controls[next].id;
    UserInput([&] { dialog_.ClickButton(id); });
    return;
  }
}

// One Tab stop per radio group: its checked button, or its first usable one.
void DialogSurface::UpdateTabStops() {
  const auto& controls = dialog_.Template().controls;
  for (std::size_t i = 0; i < controls.size() && i < widgets_.size(); ++i) {
    if (controls[i].kind != ControlKind::kRadioButton) continue;
    const std::vector<std::size_t> group = RadioGroupOf(i);
    if (group.front() != i) continue;
    std::size_t stop = group.front();
    bool found = false;
    for (std::size_t member : group) {
      const bool usable = widgets_[member]->isEnabled();
      if (usable && dialog_.Controls()[member].checked) {
        stop = member;
        found = true;
        break;
      }
    }
    if (!found)
      for (std::size_t member : group)
        if (widgets_[member]->isEnabled()) {
          stop = member;
          break;
        }
    for (std::size_t member : group)
      widgets_[member]->setFocusPolicy(member == stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

void DialogSurface::FocusControl(int id) {
  for (QWidget* widget : widgets_) {
    if (ControlId(widget) != id) continue;
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
    return;
  }
}

void DialogSurface::SyncControl(std::size_t index) {
  const ControlState& state = dialog_.Controls()[index];
  QWidget* widget = widgets_[index];
  syncing_ = true;
  widget->setEnabled(state.enabled);
  widget->setVisible(state.visible);
  const QString text = ToQString(state.text);
  switch (state.kind) {
    case ControlKind::kStaticText:
      static_cast<QLabel*>(widget)->setText(WithoutMnemonic(state.text));
      break;
    case ControlKind::kPicture:
      widget->update();
      break;
    case ControlKind::kGroupBox:
      static_cast<QGroupBox*>(widget)->setTitle(text);
      break;
    case ControlKind::kPushButton:
      static_cast<QPushButton*>(widget)->setText(ButtonText(state.id, state.text));
      break;
    case ControlKind::kRadioButton:
    case ControlKind::kCheckBox: {
      auto* button = static_cast<QAbstractButton*>(widget);
      button->setText(text);
      button->setCheckable(true);
      button->setChecked(state.checked);
      break;
    }
    case ControlKind::kEdit:
      if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (line->text() != text) line->setText(text);
      } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        if (edit->toPlainText() != text) edit->setPlainText(text);
      }
      break;
    case ControlKind::kComboBox: {
      auto* combo = static_cast<QComboBox*>(widget);
      if (const QStringList items = Items(state);
          Shown(combo->count(), [&](int i) { return combo->itemText(i); }) != items) {
        combo->clear();
        combo->addItems(items);
      }
      combo->setCurrentIndex(state.selection);
      if (combo->isEditable() && combo->currentText() != text) combo->setEditText(text);
      break;
    }
    case ControlKind::kListBox: {
      auto* list = static_cast<QListWidget*>(widget);
      if (const QStringList items = Items(state);
          Shown(list->count(), [&](int i) { return list->item(i)->text(); }) != items) {
        list->clear();
        list->addItems(items);
      }
      if (state.selection < 0) {
        list->clearSelection();
      } else {
        list->setCurrentRow(state.selection);
      }
      break;
    }
    case ControlKind::kTreeView: {
      auto* tree = static_cast<QTreeWidget*>(widget);
      // Rebuilt only when the items changed, so that a sync keeps what the user expanded.
      std::vector<dialogs::TreeItem>& shown = shownTrees_[index];
      const auto same = [](const dialogs::TreeItem& a, const dialogs::TreeItem& b) {
        return a.handle == b.handle && a.parent == b.parent && a.text == b.text;
      };
      if (!std::equal(shown.begin(), shown.end(), state.treeItems.begin(), state.treeItems.end(),
                      same)) {
        tree->clear();
        std::map<int, QTreeWidgetItem*> items;
        for (const dialogs::TreeItem& item : state.treeItems) {
          const auto parent = items.find(item.parent);
          auto* made = parent != items.end() ? new QTreeWidgetItem(parent->second)
                                             : new QTreeWidgetItem(tree);
          made->setText(0, ToQString(item.text));
          made->setData(0, Qt::UserRole, item.handle);
          items[item.handle] = made;
        }
        tree->expandAll();
        shown = state.treeItems;
      }
      tree->clearSelection();
      for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == state.treeSelection) tree->setCurrentItem(*it);
      }
      break;
    }
    case ControlKind::kSpin:
      break;
    case ControlKind::kTrackbar: {
      auto* slider = static_cast<QSlider*>(widget);
      slider->setRange(state.minimum, state.maximum);
      slider->setPageStep(std::max(1, state.step));
      slider->setValue(state.position);
      // Evenly spaced ticks show at their spacing; Qt has no ticks at arbitrary places.
      slider->setTickInterval(state.ticks.size() >= 2 ? state.ticks[1] - state.ticks[0] : 0);
      // The style draws a disabled slider as an enabled one; it fades instead, as a greyed-out
      // trackbar does on the system's home platform.
      if (state.enabled) {
        slider->setGraphicsEffect(nullptr);
      } else if (slider->graphicsEffect() == nullptr) {
        auto* faded = new QGraphicsOpacityEffect(slider);
        faded->setOpacity(0.35);
        slider->setGraphicsEffect(faded);
      }
      break;
    }
    case ControlKind::kProgressBar: {
      auto* bar = static_cast<QProgressBar*>(widget);
      bar->setRange(state.minimum, state.maximum);
      bar->setValue(state.position);
      break;
    }
  }
  syncing_ = false;
}

// An id of 0 means the surface itself, as it does for Paint. update only queues a paint event, so
// several calls in a row end in one repaint.
void DialogSurface::Repaint(int id) {
  if (id == 0) {
    update();
    return;
  }
  const std::vector<ControlState>& controls = dialog_.Controls();
  for (std::size_t i = 0; i < controls.size() && i < widgets_.size(); ++i) {
    if (controls[i].id == id) widgets_[i]->update();
  }
}

// Brings Qt's mouse grab in line with the dialog's capture. The grabbing widget receives the mouse
// even outside its rectangle, which lets a drag leave a picture.
void DialogSurface::UpdateCapture() {
  const int captured = dialog_.Capture();
  const std::vector<ControlState>& controls = dialog_.Controls();
  for (std::size_t i = 0; i < controls.size() && i < widgets_.size(); ++i) {
    // 0 means no capture and must not match a control whose id happens to be 0.
    if (captured != 0 && controls[i].id == captured) {
      widgets_[i]->grabMouse();
      return;
    }
  }
  // Reached when nothing is captured or no control has the captured id. A grab by a widget outside
  // this surface is not touched.
  if (QWidget* grabber = QWidget::mouseGrabber(); grabber != nullptr && isAncestorOf(grabber)) {
    grabber->releaseMouse();
  }
}

void DialogSurface::UpdateCursor() {
  setCursor(Shape(dialog_.Cursor()));
}

void DialogSurface::paintEvent(QPaintEvent*) {
  if (detached_) return;
  QPainter painter(this);
  PainterCanvas canvas(painter, font_);
  RunHandler([&] { dialog_.Paint(0, canvas); });
}

}  // namespace desktop

namespace desktop {

void DialogSurface::mousePressEvent(QMouseEvent* event) {
  SendMouse(dialogs::MouseAction::kDown, event);
}

void DialogSurface::mouseMoveEvent(QMouseEvent* event) {
  SendMouse(dialogs::MouseAction::kMove, event);
}

void DialogSurface::mouseReleaseEvent(QMouseEvent* event) {
  SendMouse(dialogs::MouseAction::kUp, event);
}

// Sends input on the dialog's own area under id 0, already in client-area pixels. Qt also passes
// up mouse events that a child widget ignores, with the position mapped to the surface. A Picture
// accepts its events, so they are not reported a second time here.
void DialogSurface::SendMouse(dialogs::MouseAction action, QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  UserInput([&] { dialog_.Mouse(action, 0, dialogs::Point{at.x(), at.y()}); });
}

}  // namespace desktop
