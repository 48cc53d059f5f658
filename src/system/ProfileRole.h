#pragma once
// Whether a profile can serve as the system's input, display or output profile: the checks on
// which the table builder's evaluation would fail, made when a profile is registered or chosen,
// so that the user hears why at once rather than "Profile data error" at the next rebuild.

#include <string>
#include <string_view>

#include "icc/IccProfile.h"

namespace colour_system {

// "input", "display" or "output" for kInputKind, kDisplayKind and kOutputKind.
const char* RoleName(int kind);
// "an input profile", "a display profile" or "an output profile".
std::string RoleProfileName(int kind);

// Why the profile cannot serve in the role of the kind, or an empty text when it can: an input
// profile is RGB with an 'A2Bn' table or a matrix and tone curves, a display profile RGB with
// a matrix and tone curves, an output profile CMYK with 'A2Bn' and 'B2An' tables (n from the
// header's rendering intent), each evaluable with a Lab or XYZ connection space.
std::string RoleProblem(icc::IccProfile& profile, int kind);
// The same for a profile file; a file that does not read as a profile says so.
std::string RoleProblem(std::string_view path, int kind);

}  // namespace colour_system
