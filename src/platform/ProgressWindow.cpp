/*
 * Holds the state of a progress window and passes a full copy of it to the current front end on
 * each change. Before Create and after Destroy, changes are only stored, and the next Create shows
 * them. The front end is looked up at each call, so the one in place at that moment gets it.
 */
#include "platform/ProgressWindow.h"

namespace platform {
namespace {

// The window's text buffer holds 255 characters; a longer text keeps its first 254.
constexpr std::size_t kTextRoom = 255;
// A text of 255 characters is kept whole, while one of 256 is cut to 254, not 255.
constexpr std::size_t kCutLength = 254;

}  // namespace

ProgressWindow::ProgressWindow(std::string_view text, std::uint16_t minimum,
                               std::uint16_t maximum, std::uint16_t position,
                               std::uint16_t step) {
  Store(text, minimum, maximum, position, step);
}

void ProgressWindow::Create() {
  open_ = true;
  CurrentFrontEnd().ShowProgress(state_);
}

void ProgressWindow::SetPosition(std::uint16_t position) {
  state_.position = Limit(position);
  if (open_) CurrentFrontEnd().ShowProgress(state_);
}

void ProgressWindow::Change(std::string_view text, std::uint16_t minimum, std::uint16_t maximum,
                            std::uint16_t position, std::uint16_t step) {
  Store(text, minimum, maximum, position, step);
  if (open_) CurrentFrontEnd().ShowProgress(state_);
}

void ProgressWindow::Destroy() {
  // The destructor comes here too, so a window already closed or never opened must not send
  // CloseProgress.
  if (!open_) return;
  open_ = false;
  CurrentFrontEnd().CloseProgress();
}

void ProgressWindow::Store(std::string_view text, std::uint16_t minimum, std::uint16_t maximum,
                           std::uint16_t position, std::uint16_t step) {
  state_.text = std::string(text.size() > kTextRoom ? text.substr(0, kCutLength) : text);
  state_.minimum = minimum;
  state_.maximum = maximum;
  state_.step = step;
  // Set last, because Limit reads the new range from state_.
  state_.position = Limit(position);
}

// Raised to the minimum first, then lowered to the maximum.
std::uint16_t ProgressWindow::Limit(std::uint16_t position) const {
  // The order matters when the range is reversed: with minimum 10 and maximum 5, position 7 is
  // raised to 10 and ends at 5.
  if (position < state_.minimum) position = state_.minimum;
  if (position > state_.maximum) position = state_.maximum;
  return position;
}

}  // namespace platform
