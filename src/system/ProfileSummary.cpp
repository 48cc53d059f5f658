/*
 * Gathers a profile's header fields, description and date in stages; the status follows the stage
 * reached, so an early return hands back what was read up to there.
 */
#include "system/ProfileSummary.h"

#include "icc/IccProfile.h"
#include "platform/File.h"

namespace colour_system {
namespace {

constexpr icc::Signature kDescriptionTag = icc::MakeSignature("desc");
// The description field holds 63 characters and a terminator.
constexpr std::uint32_t kDescriptionLimit = 64;

}  // namespace

ProfileSummary ReadProfileSummary(std::string_view path) {
  ProfileSummary summary;
  platform::File file;
  if (!file.Open(path, platform::File::Mode::kRead)) return summary;
  icc::IccProfile profile;
  if (profile.Read(file) != icc::kOk) {
    summary.status = SummaryStatus::kNotProfile;
    return summary;
  }
  // Set before the tag is read, so that both returns below report a missing description with the
  // header fields filled and the two texts still empty.
  summary.status = SummaryStatus::kNoDescription;
  summary.deviceClass = profile.GetDeviceClass();
  summary.colourSpace = profile.GetDataColourSpace();
  summary.fileSignature = profile.Header().fileSignature;
  std::uint32_t length = 0;
  if (profile.GetDescriptionLength(kDescriptionTag, length) != icc::kOk || length == 0) {
    return summary;
  }
  // A longer text is cut to the buffer: a length of 200 becomes 64.
  if (length > kDescriptionLimit) length = kDescriptionLimit;
  char text[kDescriptionLimit] = {};
  if (profile.GetDescription(kDescriptionTag, length, text) != icc::kOk) return summary;
  summary.status = SummaryStatus::kOk;
  summary.description = text;
  summary.date = profile.GetCreationDateText();
  return summary;
}

}  // namespace colour_system
