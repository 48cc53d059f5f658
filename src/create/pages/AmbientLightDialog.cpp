/*
 * Takes a whole number from a typed field or a spin control and keeps the two in step. The spin's
 * position is the only value held; typing updates it and Value() reads it back.
 */
#include "create/pages/AmbientLightDialog.h"

#include <charconv>
#include <string>

#include "create/DisplaySettings.h"
#include "resources/dialogs/CreationIds.h"

namespace create_pages {

using namespace resources;

AmbientLightDialog::AmbientLightDialog() : Dialog(kAmbientLightDialog) {}

bool AmbientLightDialog::OnInitDialog() {
  SetRange(kAmbientSpin, 0, create::kMaxCustomAmbient);
  SetPosition(kAmbientSpin, 0);
  SetText(kAmbientEdit, "0");
  return true;
}

// The spin follows the typed number; a number beyond the range stops at its end.
void AmbientLightDialog::OnEditChange(int id) {
  if (id != kAmbientEdit) return;
  const std::string text = Text(kAmbientEdit);
  long long value = 0;
  // Empty text or trailing characters, such as "12a", leave the spin at its last number, so
  // Value() can differ from the text shown.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range)
    value = create::kMaxCustomAmbient;
  else if (error != std::errc() || end != text.data() + text.size())
    return;
  SetPosition(kAmbientSpin,
              static_cast<int>(std::min<long long>(value, create::kMaxCustomAmbient)));
}

void AmbientLightDialog::OnPositionChange(int id) {
  if (id == kAmbientSpin) SetText(kAmbientEdit, std::to_string(Position(kAmbientSpin)));
}

int AmbientLightDialog::Value() const {
  return Position(kAmbientSpin);
}

}  // namespace create_pages
