#pragma once
// The shape the wizard pages share: 300 × 172 units (wider where a page's texts need it), the
// picture on the left above the etched separator the pages paint, and the button row at the
// bottom right: Back and the forward button touching, Cancel, and the hidden Help.

#include <cstdint>
#include <string>

#include "platform/dialogs/DialogTemplate.h"

namespace resources {

inline constexpr int kWizardWidth = 300;
inline constexpr int kWizardHeight = 172;
inline constexpr int kWizardMargin = 7;
inline constexpr int kWizardButtonWidth = 50;
inline constexpr int kWizardButtonHeight = 14;
// The picture and the texts end above the separator, 14 pixels above the buttons.
inline constexpr int kWizardContentBottom =
    kWizardHeight - kWizardMargin - kWizardButtonHeight - 12;
// Where the texts right of the picture begin.
inline constexpr int kWizardTextLeft = 100;

// A wizard page `width` units wide with its picture (bitmap `picture`) and nothing else yet.
dialogs::DialogTemplate WizardPage(int id, std::string title, int width = kWizardWidth,
                                   int picture = 2122);

struct ButtonRow {
  int forwardId = dialogs::kIdNext;
  std::string forward = "&Next >";
  std::uint32_t forwardStyle = 0;
  bool back = true;  // the welcome page has none
  std::string backText = "< &Back";
};
// The button row along the bottom of `page`, whatever its size.
void AddButtonRow(dialogs::DialogTemplate& page, const ButtonRow& row = {});

}  // namespace resources
