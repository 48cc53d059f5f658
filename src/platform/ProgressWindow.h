#pragma once
// The progress window: a text and a bar within a range, opened, advanced and closed by a long
// computation. The state and its limits live here; the front end draws it.

#include <cstdint>
#include <string_view>

#include "platform/FrontEnd.h"

namespace platform {

class ProgressWindow {
 public:
  ProgressWindow(std::string_view text, std::uint16_t minimum, std::uint16_t maximum,
                 std::uint16_t position, std::uint16_t step);
  ~ProgressWindow() { Destroy(); }
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  // Opens the window with the stored text, range, step and position.
  void Create();
  void SetPosition(std::uint16_t position);
  void Change(std::string_view text, std::uint16_t minimum, std::uint16_t maximum,
              std::uint16_t position, std::uint16_t step);
  void Destroy();

  const ProgressState& State() const { return state_; }

 private:
  void Store(std::string_view text, std::uint16_t minimum, std::uint16_t maximum,
             std::uint16_t position, std::uint16_t step);
  std::uint16_t Limit(std::uint16_t position) const;

  ProgressState state_;
  bool open_ = false;
};

}  // namespace platform
