#pragma once
// The ambient light dialog: a number from 0 to 20000 in a field with a spin control.

#include "platform/dialogs/Dialog.h"

namespace create_pages {

class AmbientLightDialog : public dialogs::Dialog {
 public:
  AmbientLightDialog();
  // The number chosen, within 0 ... 20000.
  int Value() const;

 protected:
  bool OnInitDialog() override;
  void OnEditChange(int id) override;
  void OnPositionChange(int id) override;
};

}  // namespace create_pages
