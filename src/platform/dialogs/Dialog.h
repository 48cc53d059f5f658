#pragma once
// A dialog: the state of every control of its template and the handlers that react to the
// user. Pages derive from it and override the handlers; front ends read the state, draw it and
// pass the user's input in through the "user input" functions, which update the state first
// (a typed text, a checked radio button, a moved trackbar) and then call the handler.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs/Canvas.h"
#include "platform/dialogs/DialogTemplate.h"
#include "platform/dialogs/DialogUnits.h"

namespace dialogs {

class DialogFrontEnd;

enum class CursorShape { kArrow, kSizeNorthSouth, kSizeWestEast, kSizeAll, kCross, kWait };
enum class MouseAction { kDown, kMove, kUp };

struct TreeItem {
  int handle = 0;  // unique within the dialog, from 1 in order of insertion; 0 is the root
  int parent = 0;
  std::string text;
  std::intptr_t data = 0;
};

struct ControlState {
  int id = kIdStatic;
  ControlKind kind = ControlKind::kStaticText;
  std::string text;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  int image = 0;  // a picture's bitmap or icon resource
  // List and combo boxes: the items, their data and the selected index (-1 none).
  std::vector<std::string> items;
  std::vector<std::intptr_t> itemData;
  int selection = -1;
  // Tree views: the items in order of insertion and the selected handle (0 none).
  std::vector<TreeItem> treeItems;
  int treeSelection = 0;
  // Spin controls, trackbars and progress bars.
  int minimum = 0;
  int maximum = 100;
  int position = 0;
  int step = 10;
  std::vector<int> ticks;
};

class Dialog {
 public:
  // A dialog on template `templateId`; a missing template gives an empty dialog of that id.
  explicit Dialog(int templateId);
  explicit Dialog(const DialogTemplate& dialogTemplate);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  const DialogTemplate& Template() const { return template_; }
  int Id() const { return template_.id; }
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);

  // Runs the dialog modally through the current dialog front end and returns the result given
  // to EndDialog (kIdOk, kIdCancel, ...), or -1 when no dialog front end is set.
  int DoModal();
  void EndDialog(int result);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  // A modeless window: shown by Create, which returns at once, and closed by DestroyWindow.
  bool Create();
  void DestroyWindow();
  bool IsOpen() const { return frontEnd_ != nullptr; }
  // Lets the front end draw open windows and run their timers while the caller computes.
  void ProcessPendingEvents();

  // The controls' state.
  const std::vector<ControlState>& Controls() const { return controls_; }
  const ControlState* Control(int id) const;
  std::string Text(int id) const;
  void SetText(int id, std::string text);
  bool Checked(int id) const;
  void SetChecked(int id, bool checked);
  // Checks `checkedId` and clears the other buttons of first .. last.
  void CheckRadioButton(int first, int last, int checkedId);
  bool Enabled(int id) const;
  void Enable(int id, bool enabled);
  bool Visible(int id) const;
  void Show(int id, bool visible);
  void SetImage(int id, int imageId);
  // List and combo boxes. AddItem returns the index of the new item (sorted boxes insert in
  // order of their text).
  void ClearItems(int id);
  int AddItem(int id, std::string text, std::intptr_t data = 0);
  int ItemCount(int id) const;
  std::intptr_t ItemData(int id, int index) const;
  int Selection(int id) const;
  void SetSelection(int id, int index);  // -1 or an index beyond the items selects nothing
  // Tree views. InsertTreeItem returns the new item's handle; parent 0 inserts at the root.
  int InsertTreeItem(int id, int parent, std::string text, std::intptr_t data = 0);
  void ClearTree(int id);
  void DeleteTreeItem(int id, int handle);  // with its children
  const TreeItem* FindTreeItem(int id, int handle) const;
  int TreeSelection(int id) const;
  void SelectTreeItem(int id, int handle);
  // Spin controls, trackbars and progress bars: the position stays within the range.
  void SetRange(int id, int minimum, int maximum);
  void SetPosition(int id, int position);
  int Position(int id) const;
  void SetStep(int id, int step);
  void SetTicks(int id, std::vector<int> ticks);

  // Puts back the states of the controls that `saved` (the Controls() of a dialog of the same
  // template) holds, without calling any handler.
  void RestoreControls(const std::vector<ControlState>& saved);

  // Geometry in pixels of the client area, from the template and the front end's font.
  Rect ClientRect() const;
  Rect ControlRect(int id) const;
  // Asks for a picture (or, for 0, the dialog's own surface) to be painted again.
  void Invalidate(int id = 0);
  // Mouse capture: while set, moves and the button's release go to this control.
  void SetCapture(int id);
  void ReleaseCapture();
  int Capture() const { return capture_; }
  // The control that takes the keyboard (0: the front end's choice).
  void SetFocus(int id);
  int Focus() const { return focus_; }
  void SetCursor(CursorShape shape);
  CursorShape Cursor() const { return cursor_; }
  void SetTimer(int timerId, int milliseconds);
  void KillTimer(int timerId);

  // User input, called by front ends. Each first updates the state, then calls the handler.
  // A push button with kIdOk or kIdCancel acts as PressOk or PressCancel; a radio button is
  // checked and the others of its group cleared; a check box toggles.
  void ClickButton(int id);
  void EditText(int id, std::string text);
  void ChooseItem(int id, int index);
  // An item of list box `id` opened by a double-click or Enter: it is chosen (if it was not),
  // then OnItemActivate runs. False when the dialog has no use for it, so that Enter goes on
  // to the default button.
  bool ActivateItem(int id, int index);
  void ChooseTreeItem(int id, int handle);
  void MovePosition(int id, int position);
  // A mouse event at `at` (client pixels) over picture `id`, or 0 over the dialog's surface;
  // while the mouse is captured, moves and releases go to the capturing control, whatever `id`
  // is given.
  void Mouse(MouseAction action, int id, Point at);
  void PressOk();      // Enter (the default button, else OK), or the OK button
  void PressCancel();  // Escape, the close box, or the Cancel button
  void FireTimer(int timerId);
  // Paints picture `id` over the image the front end has drawn for it (its `image`, if any), or
  // for 0 the dialog's surface over its background.
  void Paint(int id, Canvas& canvas);

  // Called once before the window first shows (DoModal, Create, a sheet showing its page).
  void Initialise();
  bool Initialised() const { return initialised_; }

 protected:
  virtual bool OnInitDialog() { return true; }
  virtual void OnCommand(int /*id*/) {}
  virtual void OnOK() { EndDialog(kIdOk); }
  virtual void OnCancel() { EndDialog(kIdCancel); }
  virtual void OnEditChange(int /*id*/) {}
  virtual void OnSelectionChange(int /*id*/) {}
  // The selected item of list box `id` was opened; true when the dialog acted on it.
  virtual bool OnItemActivate(int /*id*/) { return false; }
  virtual void OnTreeSelectionChange(int /*id*/) {}
  virtual void OnPositionChange(int /*id*/) {}
  virtual void OnPaint(int /*id*/, Canvas& /*canvas*/) {}
  virtual void OnMouseDown(int /*id*/, Point /*at*/) {}
  virtual void OnMouseMove(int /*id*/, Point /*at*/) {}
  virtual void OnMouseUp(int /*id*/, Point /*at*/) {}
  virtual void OnTimer(int /*timerId*/) {}
  // Before a modeless window closes (DestroyWindow). A class that overrides it calls
  // DestroyWindow in its own destructor, where the override is still there.
  virtual void OnDestroy() {}

 private:
  friend class PropertySheet;
  // Closes a modeless window without OnDestroy.
  void CloseWindow();

  ControlState* Find(int id);
  void Changed(int id);
  FontMetrics CurrentMetrics() const;
  void CheckInGroup(int id);

  DialogTemplate template_;
  std::string title_;
  std::vector<ControlState> controls_;
  DialogFrontEnd* frontEnd_ = nullptr;  // the front end showing the window, while open
  bool initialised_ = false;
  bool ended_ = false;
  int result_ = 0;
  int capture_ = 0;
  int focus_ = 0;
  CursorShape cursor_ = CursorShape::kArrow;
  int nextTreeHandle_ = 1;
};

}  // namespace dialogs
