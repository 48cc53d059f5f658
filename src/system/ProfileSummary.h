#pragma once
// What the configuration keeps of a profile file besides its path: the description text of
// its 'desc' tag and its creation date as text.

#include <string>
#include <string_view>

#include "icc/IccSignature.h"

namespace colour_system {

enum class SummaryStatus {
  kOk,
  kCannotOpen,     // the file cannot be opened for reading
  kNotProfile,     // it cannot be read as an ICC profile
  kNoDescription,  // it has no readable 'desc' tag
};

struct ProfileSummary {
  SummaryStatus status = SummaryStatus::kCannotOpen;
  std::string description;  // at most 63 characters
  std::string date;         // "1998.12.14,  00:30:54"
  // The header's device class, data colour space and file signature ("acsp" in a standard
  // profile), once the file reads as a profile.
  icc::Signature deviceClass = 0;
  icc::Signature colourSpace = 0;
  icc::Signature fileSignature = 0;
};

ProfileSummary ReadProfileSummary(std::string_view path);

}  // namespace colour_system
