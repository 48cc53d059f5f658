#pragma once
// The busy window: a text and a small animation that tell the user that work is going on,
// opened and closed by a long computation. The front end draws it.

#include <string>

namespace platform {

class BusyWindow {
 public:
  // "Generating system files, please wait..." until SetText changes it.
  BusyWindow();
  ~BusyWindow() { Destroy(); }
  BusyWindow(const BusyWindow&) = delete;
  BusyWindow& operator=(const BusyWindow&) = delete;

  void Create();
  void SetText(std::string text);
  void Destroy();
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  bool open_ = false;
};

// Tells the front end that long work reached a step, so that an open busy window repaints.
// Cheap enough to call for every row of a table.
void ReportBusyStep();

}  // namespace platform
