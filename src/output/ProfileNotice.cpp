/*
 * Loads the two fixed texts of a printer profile and writes them into it; an empty text ends
 * either function before the profile is touched.
 */
#include "output/ProfileNotice.h"

#include <cstdint>
#include <string>

#include "icc/IccProfile.h"
#include "icc/IccSignature.h"
#include "platform/FrontEnd.h"
#include "resources/StringTable.h"

namespace output {

bool AddOutputNotice(icc::IccProfile& profile) {
  const std::string notice = platform::LoadText(resources::kOutputProfileCopyright);
  if (notice.empty()) return false;
  // The size counts the terminating zero, so a notice of 10 characters is passed as 11 bytes.
  static_cast<void>(profile.AddText(icc::MakeSignature("cprt"),
                                    static_cast<std::uint32_t>(notice.size() + 1),
                                    notice.c_str()));
  return true;
}

bool SetOutputDescription(icc::IccProfile& profile) {
  const std::string description = platform::LoadText(resources::kOutputProfileDescription);
  return !description.empty() &&
         profile.SetDescription(static_cast<std::uint32_t>(description.size() + 1),
                                description.c_str()) == icc::kOk;
}

}  // namespace output
