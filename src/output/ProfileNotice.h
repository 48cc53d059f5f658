#pragma once
// The texts every printer profile carries: its description and its copyright notice.

namespace icc {
class IccProfile;
}

namespace output {

// Adds the printer profiles' notice as 'cprt'. False when its text is missing; a notice that
// cannot be added is not reported, as for display and input profiles.
bool AddOutputNotice(icc::IccProfile& profile);

// Sets the printer profiles' description. False when its text is missing or cannot be set.
bool SetOutputDescription(icc::IccProfile& profile);

}  // namespace output
