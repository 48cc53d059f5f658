#include "select/ProfileRegistration.h"

#include <filesystem>

#include "icc/IccSignature.h"
#include "resources/StringTable.h"
#include "select/SelectionMessages.h"
#include "platform/FrontEnd.h"
#include "system/ProfileRole.h"
#include "system/ProfileSummary.h"

namespace selection {
namespace {

using colour_system::SummaryStatus;

// 0 for a profile that is not registered: another class, or a printer profile in RGB.
int KindOf(const colour_system::ProfileSummary& summary) {
  if (summary.deviceClass == icc::MakeSignature("scnr")) return colour_system::kInputKind;
  if (summary.deviceClass == icc::MakeSignature("mntr")) return colour_system::kDisplayKind;
  if (summary.deviceClass == icc::MakeSignature("prtr") &&
      summary.colourSpace != icc::MakeSignature("RGB "))
    return colour_system::kOutputKind;
  return 0;
}

}  // namespace

Registration RegisterProfile(colour_system::SystemProfileConfig& config, const std::string& path) {
  Registration result;
  // Registered paths are full paths: the configuration's check opens them from anywhere.
  std::error_code error;
  const std::string fullPath = std::filesystem::absolute(path, error).lexically_normal().string();
  const colour_system::ProfileSummary summary = colour_system::ReadProfileSummary(fullPath);
  if (summary.status == SummaryStatus::kCannotOpen) {
    Warn(resources::kCannotOpenFileCorrectly);
    return result;
  }
  // Without "acsp" the configuration's check would drop the entry at the next start.
  if (summary.status == SummaryStatus::kNotProfile ||
      summary.fileSignature != icc::MakeSignature("acsp")) {
    Warn(resources::kNotStandardProfile);
    return result;
  }
  if (summary.status != SummaryStatus::kOk) return result;
  const int kind = KindOf(summary);
  if (kind == 0) return result;
  // A profile the table builder could not evaluate in its role would break the next rebuild.
  if (const std::string problem = colour_system::RoleProblem(fullPath, kind); !problem.empty()) {
    platform::ShowMessage(fullPath + " cannot serve as " + colour_system::RoleProfileName(kind) +
                              ": " + problem + ".",
                          platform::Icon::kExclamation, platform::Buttons::kOk);
    return result;
  }
  const auto record = colour_system::MakeProfileEntry(fullPath, summary.description, summary.date);
  if (!record) {
    Warn(resources::kCannotOpenFileCorrectly);
    return result;
  }
  int position = -1;
  bool replaced = false;
  config.AddEntry(*record, position, replaced, kind, colour_system::kPlaceByName);
  if (position < 0) return result;
  result.kind = kind;
  result.position = position;
  result.replaced = replaced;
  return result;
}

}  // namespace selection
