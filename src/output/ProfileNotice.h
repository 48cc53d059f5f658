#pragma once
// The copyright notice that ends every printer profile.

namespace icc {
class IccProfile;
}

namespace output {

// Adds the printer profiles' notice as 'cprt'. False when its text is missing; a notice that
// cannot be added is not reported, as for display and input profiles.
bool AddOutputNotice(icc::IccProfile& profile);

}  // namespace output
