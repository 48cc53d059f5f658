/*
 * Holds the state of a dialog's controls and stands between the program and a front end that shows
 * them. Calls from the program change the stored state and report it through Changed; calls that
 * carry a user's action store the new state and then run the matching handler, such as OnCommand
 * or OnSelectionChange. frontEnd_ is set by DoModal or Create and cleared on closing; without it
 * the state can still be read and changed, only nobody is told. Initialise runs before the front
 * end is asked to show the dialog, so handlers can fill the controls first.
 */
#include "platform/dialogs/Dialog.h"

#include <algorithm>

#include "platform/dialogs/DialogFrontEnd.h"
#include "resources/dialogs/DialogTemplates.h"

namespace dialogs {
namespace {

// An unknown id gives a template without controls; lookups by id then find nothing and return
// their defaults.
DialogTemplate TemplateOrEmpty(int templateId) {
  if (const DialogTemplate* found = resources::FindDialogTemplate(templateId)) return *found;
  DialogTemplate empty;
  empty.id = templateId;
  return empty;
}

bool IsRadio(const ControlState& control) {
  return control.kind == ControlKind::kRadioButton;
}

}  // namespace

Dialog::Dialog(int templateId) : Dialog(TemplateOrEmpty(templateId)) {}

Dialog::Dialog(const DialogTemplate& dialogTemplate)
    : template_(dialogTemplate), title_(dialogTemplate.title) {
  // controls_ runs parallel to the template's controls, same order and count. CheckInGroup uses
  // one index for both, and RestoreControls overwrites entries without moving them.
  controls_.reserve(template_.controls.size());
  for (const ControlTemplate& control : template_.controls) {
    ControlState state;
    state.id = control.id;
    state.kind = control.kind;
    state.text = control.text;
    state.enabled = !control.Has(kDisabled);
    state.visible = !control.Has(kHidden);
    state.image = control.image;
    controls_.push_back(std::move(state));
  }
}

// A destructor cannot reach an override of OnDestroy: a class with one closes its window in
// its own destructor. What is left open here is closed without it.
Dialog::~Dialog() {
  // DestroyWindow clears frontEnd_ and EndDialog sets ended_, so a dialog finished either way is
  // not closed again here.
  if (frontEnd_ != nullptr && !ended_) CloseWindow();
}

void Dialog::SetTitle(std::string title) {
  title_ = std::move(title);
  if (frontEnd_ != nullptr) frontEnd_->TitleChanged(*this);
}

int Dialog::DoModal() {
  DialogFrontEnd* frontEnd = CurrentDialogFrontEnd();
  if (frontEnd == nullptr) return -1;
  frontEnd_ = frontEnd;
  // Reset before Initialise, because OnInitDialog may itself call EndDialog; the modal loop is
  // then never entered and result_ is returned at once.
  ended_ = false;
  Initialise();
  if (!ended_) frontEnd->RunModal(*this);
  frontEnd_ = nullptr;
  capture_ = 0;
  return result_;
}

void Dialog::EndDialog(int result) {
  // Stored even when the dialog has already ended: EndDialog(1) followed by EndDialog(2) before
  // DoModal returns makes it return 2, while the front end is told only once.
  result_ = result;
  if (ended_) return;
  ended_ = true;
  if (frontEnd_ != nullptr) frontEnd_->DialogEnded(*this);
}

bool Dialog::Create() {
  DialogFrontEnd* frontEnd = CurrentDialogFrontEnd();
  // A dialog that still has a front end is already showing, so a second Create is refused and
  // leaves it untouched.
  if (frontEnd == nullptr || frontEnd_ != nullptr) return false;
  frontEnd_ = frontEnd;
  ended_ = false;
  Initialise();
  frontEnd->OpenModeless(*this);
  return true;
}

void Dialog::DestroyWindow() {
  if (frontEnd_ == nullptr) return;
  // Runs while frontEnd_ is still set, so an override can still stop timers or read state from an
  // attached dialog.
  OnDestroy();
  CloseWindow();
}

void Dialog::CloseWindow() {
  // The caller must have checked frontEnd_ for null. The members are cleared before the front end
  // is called, so a DestroyWindow reached from inside that call returns at once.
  DialogFrontEnd* frontEnd = frontEnd_;
  frontEnd_ = nullptr;
  ended_ = true;
  capture_ = 0;
  frontEnd->CloseModeless(*this);
}

void Dialog::ProcessPendingEvents() {
  if (frontEnd_ != nullptr) frontEnd_->ProcessPendingEvents();
}

const ControlState* Dialog::Control(int id) const {
  // Where several controls share an id the first in template order is found, and the setters by id
  // act on that one alone.
  for (const ControlState& control : controls_)
    if (control.id == id) return &control;
  return nullptr;
}

ControlState* Dialog::Find(int id) {
  return const_cast<ControlState*>(Control(id));
}

void Dialog::Changed(int id) {
  if (frontEnd_ != nullptr) frontEnd_->ControlChanged(*this, id);
}

void Dialog::SetFocus(int id) {
  focus_ = id;
  if (frontEnd_ != nullptr) frontEnd_->FocusChanged(*this);
}

// Control by control in template order: static texts share ids, so an id alone would put every
// saved label's text on the first of them.
void Dialog::RestoreControls(const std::vector<ControlState>& saved) {
  const std::size_t count = std::min(saved.size(), controls_.size());
  for (std::size_t i = 0; i < count; ++i) {
    ControlState& control = controls_[i];
    const ControlState& state = saved[i];
    // A saved state from another layout is skipped entry by entry; a match takes over the whole
    // state, items and selection included.
    if (control.id != state.id || control.kind != state.kind) continue;
    control = state;
    Changed(state.id);
  }
}

std::string Dialog::Text(int id) const {
  const ControlState* control = Control(id);
  return control != nullptr ? control->text : std::string();
}

void Dialog::SetText(int id, std::string text) {
  ControlState* control = Find(id);
  // Setting the text that is already there reports nothing. Most setters below follow the same
  // rule, so Changed normally means a real difference.
  if (control == nullptr || control->text == text) return;
  control->text = std::move(text);
  Changed(id);
}

bool Dialog::Checked(int id) const {
  const ControlState* control = Control(id);
  return control != nullptr && control->checked;
}

void Dialog::SetChecked(int id, bool checked) {
  ControlState* control = Find(id);
  if (control == nullptr || control->checked == checked) return;
  control->checked = checked;
  Changed(id);
}

// Both ends of the id range are included. A checkedId outside it leaves every control in the range
// unchecked.
void Dialog::CheckRadioButton(int first, int last, int checkedId) {
  for (const ControlState& control : controls_)
    if (control.id >= first && control.id <= last) SetChecked(control.id, control.id == checkedId);
}

bool Dialog::Enabled(int id) const {
  const ControlState* control = Control(id);
  return control != nullptr && control->enabled;
}

void Dialog::Enable(int id, bool enabled) {
  ControlState* control = Find(id);
  if (control == nullptr || control->enabled == enabled) return;
  control->enabled = enabled;
  Changed(id);
}

bool Dialog::Visible(int id) const {
  const ControlState* control = Control(id);
  return control != nullptr && control->visible;
}

void Dialog::Show(int id, bool visible) {
  ControlState* control = Find(id);
  if (control == nullptr || control->visible == visible) return;
  control->visible = visible;
  Changed(id);
}

void Dialog::SetImage(int id, int imageId) {
  ControlState* control = Find(id);
  if (control == nullptr || control->image == imageId) return;
  control->image = imageId;
  Changed(id);
}

void Dialog::ClearItems(int id) {
  ControlState* control = Find(id);
  if (control == nullptr) return;
  control->items.clear();
  control->itemData.clear();
  control->selection = -1;
  Changed(id);
}

int Dialog::AddItem(int id, std::string text, std::intptr_t data) {
  ControlState* control = Find(id);
  if (control == nullptr) return -1;
  const ControlTemplate* shape = template_.Find(id);
  auto at = control->items.end();
  // Relies on the items being in order already. Equal texts go after those present, and the
  // comparison is by character code, so "Z" sorts before "a".
  if (shape != nullptr && shape->Has(kSort))
    at = std::upper_bound(control->items.begin(), control->items.end(), text);
  // Taken before the insertion, which invalidates the iterator; the same index then keeps itemData
  // in step with items.
  const auto index = at - control->items.begin();
  control->items.insert(at, std::move(text));
  control->itemData.insert(control->itemData.begin() + index, data);
  // Keeps the same item selected: with item 1 selected, an insertion at 1 moves the selection to
  // 2.
  if (control->selection >= index) ++control->selection;
  Changed(id);
  return static_cast<int>(index);
}

int Dialog::ItemCount(int id) const {
  const ControlState* control = Control(id);
  return control != nullptr ? static_cast<int>(control->items.size()) : 0;
}

std::intptr_t Dialog::ItemData(int id, int index) const {
  const ControlState* control = Control(id);
  if (control == nullptr || index < 0 || index >= static_cast<int>(control->itemData.size()))
    return 0;
  return control->itemData[static_cast<std::size_t>(index)];
}

int Dialog::Selection(int id) const {
  const ControlState* control = Control(id);
  return control != nullptr ? control->selection : -1;
}

void Dialog::SetSelection(int id, int index) {
  ControlState* control = Find(id);
  if (control == nullptr) return;
  if (index < 0 || index >= static_cast<int>(control->items.size())) index = -1;
  // Only a combo box has its text follow the selection. Clearing the selection with -1 leaves the
  // text alone.
  const bool editable = control->kind == ControlKind::kComboBox;
  const std::string newText =
      editable && index >= 0 ? control->items[static_cast<std::size_t>(index)] : control->text;
  // The text is compared as well because EditText changes it without touching the selection;
  // selecting the same item again then puts its text back.
  if (control->selection == index && control->text == newText) return;
  control->selection = index;
  if (editable && index >= 0) control->text = newText;
  Changed(id);
}

int Dialog::InsertTreeItem(int id, int parent, std::string text, std::intptr_t data) {
  ControlState* control = Find(id);
  if (control == nullptr) return 0;
  // One counter serves all trees of the dialog, so a handle is not used again after its item is
  // deleted. 0 is the answer for a missing control and also means no selection.
  const int handle = nextTreeHandle_++;
  control->treeItems.push_back(TreeItem{handle, parent, std::move(text), data});
  Changed(id);
  return handle;
}

void Dialog::ClearTree(int id) {
  ControlState* control = Find(id);
  if (control == nullptr) return;
  control->treeItems.clear();
  control->treeSelection = 0;
  Changed(id);
}

void Dialog::DeleteTreeItem(int id, int handle) {
  ControlState* control = Find(id);
  if (control == nullptr || FindTreeItem(id, handle) == nullptr) return;
  // With items 1, 2 under 1, and 3 under 2, deleting 1 collects 1, 2 and 3 in turn. Collecting
  // comes before erasing, since the parent links are needed to find the rest.
  std::vector<int> doomed{handle};
  // Children follow their parents in insertion order, so one pass finds every descendant.
  for (const TreeItem& item : control->treeItems)
    if (std::find(doomed.begin(), doomed.end(), item.parent) != doomed.end())
      doomed.push_back(item.handle);
  std::erase_if(control->treeItems, [&](const TreeItem& item) {
    return std::find(doomed.begin(), doomed.end(), item.handle) != doomed.end();
  });
  // A selection inside the removed branch is dropped without running OnTreeSelectionChange.
  if (std::find(doomed.begin(), doomed.end(), control->treeSelection) != doomed.end())
    control->treeSelection = 0;
  Changed(id);
}

const TreeItem* Dialog::FindTreeItem(int id, int handle) const {
  const ControlState* control = Control(id);
  if (control == nullptr) return nullptr;
  for (const TreeItem& item : control->treeItems)
    if (item.handle == handle) return &item;
  return nullptr;
}

int Dialog::TreeSelection(int id) const {
  const ControlState* control = Control(id);
  return control != nullptr ? control->treeSelection : 0;
}

void Dialog::SelectTreeItem(int id, int handle) {
  ControlState* control = Find(id);
  if (control == nullptr) return;
  // A handle that is not in the tree clears the selection.
  if (FindTreeItem(id, handle) == nullptr) handle = 0;
  if (control->treeSelection == handle) return;
  control->treeSelection = handle;
  Changed(id);
}

void Dialog::SetRange(int id, int minimum, int maximum) {
  ControlState* control = Find(id);
  if (control == nullptr) return;
  control->minimum = minimum;
  control->maximum = maximum;
  // The ends may be given in reverse, but std::clamp needs the lower one first. For a range of 100
  // to 0, a position of 120 becomes 100.
  control->position =
      std::clamp(control->position, std::min(minimum, maximum), std::max(minimum, maximum));
  Changed(id);
}

void Dialog::SetPosition(int id, int position) {
  ControlState* control = Find(id);
  if (control == nullptr) return;
  position = std::clamp(position, std::min(control->minimum, control->maximum),
                        std::max(control->minimum, control->maximum));
  if (control->position == position) return;
  control->position = position;
  Changed(id);
}

int Dialog::Position(int id) const {
  const ControlState* control = Control(id);
  return control != nullptr ? control->position : 0;
}

void Dialog::SetStep(int id, int step) {
  ControlState* control = Find(id);
  if (control == nullptr || control->step == step) return;
  control->step = step;
  Changed(id);
}

void Dialog::SetTicks(int id, std::vector<int> ticks) {
  ControlState* control = Find(id);
  if (control == nullptr) return;
  control->ticks = std::move(ticks);
  Changed(id);
}

Rect Dialog::ClientRect() const {
  // The template is in dialog units, so the pixel size depends on the font metrics in force.
  const FontMetrics metrics = CurrentMetrics();
  return Rect{0, 0, UnitsToPixelsX(template_.width, metrics),
              UnitsToPixelsY(template_.height, metrics)};
}

Rect Dialog::ControlRect(int id) const {
  const ControlTemplate* control = template_.Find(id);
  return control != nullptr ? UnitsToPixels(control->rect, CurrentMetrics()) : Rect{};
}

FontMetrics Dialog::CurrentMetrics() const {
  // Falls back from the dialog's own front end to the current one and then to fixed metrics, so
  // that sizes can be asked for before the dialog is shown.
  const DialogFrontEnd* frontEnd = frontEnd_ != nullptr ? frontEnd_ : CurrentDialogFrontEnd();
  return frontEnd != nullptr ? frontEnd->Metrics() : kDialogFontMetrics;
}

void Dialog::Invalidate(int id) {
  if (frontEnd_ != nullptr) frontEnd_->Repaint(*this, id);
}

void Dialog::SetCapture(int id) {
  // An id of 0 means that no control has the mouse.
  if (capture_ == id) return;
  capture_ = id;
  if (frontEnd_ != nullptr) frontEnd_->CaptureChanged(*this);
}

void Dialog::ReleaseCapture() {
  SetCapture(0);
}

void Dialog::SetCursor(CursorShape shape) {
  if (cursor_ == shape) return;
  cursor_ = shape;
  if (frontEnd_ != nullptr) frontEnd_->CursorChanged(*this);
}

void Dialog::SetTimer(int timerId, int milliseconds) {
  // Without a front end the request is dropped, not remembered; OnInitDialog is early enough, as
  // frontEnd_ is set by then.
  if (frontEnd_ != nullptr) frontEnd_->StartTimer(*this, timerId, milliseconds);
}

void Dialog::KillTimer(int timerId) {
  if (frontEnd_ != nullptr) frontEnd_->StopTimer(*this, timerId);
}

void Dialog::CheckInGroup(int id) {
  // A group runs from a control with the group style up to the next one.
  const auto& shapes = template_.controls;
  std::size_t at = 0;
  while (at < shapes.size() && shapes[at].id != id) ++at;
  if (at == shapes.size()) return;
  // For shapes 0 to 3 with the group style on 0 and 3, a click on 1 gives first 0 and end 3, so 0,
  // 1 and 2 are the group.
  std::size_t first = at;
  while (first > 0 && !shapes[first].Has(kGroup)) --first;
  // Starts one past the clicked control, whose own group style would otherwise end the group at
  // once.
  std::size_t end = at + 1;
  while (end < shapes.size() && !shapes[end].Has(kGroup)) ++end;
  for (std::size_t i = first; i < end; ++i)
    if (IsRadio(controls_[i])) SetChecked(controls_[i].id, i == at);
}

void Dialog::ClickButton(int id) {
  const ControlState* control = Control(id);
  if (control == nullptr || !control->enabled || !control->visible) return;
  // The check marks change before OnCommand runs, so the handler reads the new state.
  if (control->kind == ControlKind::kRadioButton) CheckInGroup(id);
  if (control->kind == ControlKind::kCheckBox) SetChecked(id, !control->checked);
  // OK and Cancel buttons return here and do not reach OnCommand.
  if (control->kind == ControlKind::kPushButton && id == kIdOk) return PressOk();
  if (control->kind == ControlKind::kPushButton && id == kIdCancel) return PressCancel();
  OnCommand(id);
}

void Dialog::EditText(int id, std::string text) {
  ControlState* control = Find(id);
  if (control == nullptr || !control->enabled) return;
  // Unlike SetText this does not call Changed, and the handler runs even when the text is the
  // same.
  control->text = std::move(text);
  OnEditChange(id);
}

void Dialog::ChooseItem(int id, int index) {
  ControlState* control = Find(id);
  if (control == nullptr || !control->enabled) return;
  // An index out of range counts as choosing nothing; the handler still runs.
  if (index < 0 || index >= static_cast<int>(control->items.size())) index = -1;
  control->selection = index;
  if (control->kind == ControlKind::kComboBox && index >= 0)
    control->text = control->items[static_cast<std::size_t>(index)];
  OnSelectionChange(id);
}

bool Dialog::ActivateItem(int id, int index) {
  const ControlState* control = Find(id);
  if (control == nullptr || !control->enabled || index < 0 ||
      index >= static_cast<int>(control->items.size()))
    return false;
  // The item is selected first, so that OnItemActivate, which gets only the control's id, can read
  // it from the selection.
  if (control->selection != index) ChooseItem(id, index);
  // The selection handler may have refilled the list: the item must still be the chosen one.
  if (Selection(id) != index) return false;
  return OnItemActivate(id);
}

void Dialog::ChooseTreeItem(int id, int handle) {
  ControlState* control = Find(id);
  // An unknown handle is ignored here, whereas SelectTreeItem clears the selection for one.
  if (control == nullptr || !control->enabled || FindTreeItem(id, handle) == nullptr) return;
  control->treeSelection = handle;
  OnTreeSelectionChange(id);
}

void Dialog::MovePosition(int id, int position) {
  ControlState* control = Find(id);
  if (control == nullptr || !control->enabled) return;
  // The position is limited to the range before the handler sees it; a move that changes nothing
  // still reaches the handler.
  control->position = std::clamp(position, std::min(control->minimum, control->maximum),
                                 std::max(control->minimum, control->maximum));
  OnPositionChange(id);
}

void Dialog::Mouse(MouseAction action, int id, Point at) {
  // Moves and releases go to the capturing control wherever the pointer is, so a drag keeps its
  // target. A press keeps its own id, and the point is passed on unchanged.
  if (capture_ != 0 && action != MouseAction::kDown) id = capture_;
  switch (action) {
    case MouseAction::kDown:
      return OnMouseDown(id, at);
    case MouseAction::kMove:
      return OnMouseMove(id, at);
    case MouseAction::kUp:
      return OnMouseUp(id, at);
  }
}

void Dialog::PressOk() {
  // Enter presses the default button; a dialog without one takes it as OK.
  for (const ControlTemplate& shape : template_.controls)
    if (shape.kind == ControlKind::kPushButton && shape.Has(kDefaultButton) && shape.id != kIdOk)
      return ClickButton(shape.id);
  // A dialog without an OK control still takes OnOK; one that is disabled or hidden blocks it.
  const ControlState* ok = Control(kIdOk);
  if (ok != nullptr && (!ok->enabled || !ok->visible)) return;
  OnOK();
}

void Dialog::PressCancel() {
  const ControlState* cancel = Control(kIdCancel);
  // Only a disabled Cancel blocks this; a hidden or absent one does not.
  if (cancel != nullptr && !cancel->enabled) return;
  OnCancel();
}

void Dialog::FireTimer(int timerId) {
  OnTimer(timerId);
}

void Dialog::Paint(int id, Canvas& canvas) {
  OnPaint(id, canvas);
}

void Dialog::Initialise() {
  // OnInitDialog runs once per object, so a dialog shown again keeps the control states of its
  // last run. The flag is set first, so a nested call does not start it again.
  if (initialised_) return;
  initialised_ = true;
  OnInitDialog();
}

}  // namespace dialogs
