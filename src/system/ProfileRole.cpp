/*
 * Tells whether a profile can serve in a role by trial-loading it into throwaway ProfileModel
 * objects and turning the first failure into a phrase; an empty string means no problem was found.
 * The path overload opens and reads the file, then hands over to the profile overload. That one
 * checks the colour space, then the connection space, then what the role has to evaluate. The
 * phrases start with "it" or "its", so a caller can set them after a mention of the profile.
 */
#include "system/ProfileRole.h"

#include "platform/File.h"
#include "system/ProfileModel.h"
#include "system/SystemProfileConfig.h"

namespace colour_system {
namespace {

constexpr icc::Signature kRgbSpace = icc::MakeSignature("RGB ");
constexpr icc::Signature kCmykSpace = icc::MakeSignature("CMYK");
constexpr icc::Signature kLabSpace = icc::MakeSignature("Lab ");
constexpr icc::Signature kXyzSpace = icc::MakeSignature("XYZ ");

// A signature as its characters without trailing blanks, unprintable ones as '?'.
std::string SignatureText(icc::Signature signature) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((signature >> shift) & 0xFF);
    // The two bounds reject bytes from 0x80 up whether char is signed or not: 0xE4 is either -28
    // or 228.
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Quoted(icc::Signature tag) {
  return "'" + SignatureText(tag) + "'";
}

// Why the table of the direction does not load in the mode.
std::string TableProblem(icc::IccProfile& profile, TableMode mode, Direction direction,
                         int inputs, int outputs) {
  ProfileModel model;
  if (model.Loads(profile, mode, direction)) return {};
  // The tag follows the header's intent as in the evaluation: inverse with intent 1 looks for
  // 'B2A1', with intent 3 for 'B2A0'. The channel counts only word the message.
  const icc::Signature tag = ProfileModel::LutTag(direction, profile.GetRenderingIntent());
  if (!profile.HasTag(tag)) return "it has no " + Quoted(tag) + " table";
  return "its " + Quoted(tag) + " table cannot be evaluated (an 'mft1', 'mft2', 'mAB ' or "
         "'mBA ' table from " + std::to_string(inputs) + " to " + std::to_string(outputs) +
         " channels is needed)";
}

constexpr const char* kNoMatrix =
    "it has no readable matrix and tone curves ('rXYZ', 'gXYZ', 'bXYZ', 'rTRC', 'gTRC', "
    "'bTRC' and 'wtpt')";

}  // namespace

const char* RoleName(int kind) {
  return kind == kInputKind ? "input" : kind == kDisplayKind ? "display" : "output";
}

std::string RoleProfileName(int kind) {
  return std::string(kind == kDisplayKind ? "a " : "an ") + RoleName(kind) + " profile";
}

std::string RoleProblem(icc::IccProfile& profile, int kind) {
  const icc::Signature space = profile.GetDataColourSpace();
  const icc::Signature wanted = kind == kOutputKind ? kCmykSpace : kRgbSpace;
  if (space != wanted) {
    return "its colour space is " + SignatureText(space) + ", not " + SignatureText(wanted);
  }
  const icc::Signature connection = profile.GetConnectionSpace();
  if (connection != kLabSpace && connection != kXyzSpace) {
    return "its connection space is " + SignatureText(connection) + ", neither Lab nor XYZ";
  }
  // Both directions must load, RGB grid to four inks and CMYK grid back to three values; a problem
  // of the inverse table hides one of the forward table.
  if (kind == kOutputKind) {
    std::string problem =
        TableProblem(profile, TableMode::kRgbToDevice, Direction::kInverse, 3, 4);
    if (problem.empty()) {
      problem = TableProblem(profile, TableMode::kCmykToDisplay, Direction::kForward, 4, 3);
    }
    return problem;
  }
  ProfileModel model;
  if (kind == kInputKind) {
    if (model.Loads(profile, TableMode::kRgbToDisplay, Direction::kForward)) return {};
    // The kind left by the failed load tells a table that was chosen but did not load from a
    // profile with nothing to evaluate.
    if (model.kind == ModelKind::kLut) {
      return TableProblem(profile, TableMode::kRgbToDisplay, Direction::kForward, 3, 3);
    }
    return "it has neither an 'A2B0', 'A2B1' or 'A2B2' table nor a matrix and tone curves";
  }
  // A display profile is evaluated through its matrix both ways.
  if (!model.Loads(profile, TableMode::kRgbToDisplay, Direction::kInverse)) return kNoMatrix;
  // Loads releases the curves but leaves white point and primaries in the model, so the matrix can
  // be tested here. It is adapted first because the inverse evaluation fails on a singular matrix,
  // for which the determinant is exactly 0.
  model.AdaptToWhite();
  if (model.PrimariesDeterminant() == 0.0f) {
    return "its primaries ('rXYZ', 'gXYZ', 'bXYZ') are linearly dependent";
  }
  return {};
}

std::string RoleProblem(std::string_view path, int kind) {
  platform::File file;
  if (!file.Open(path, platform::File::Mode::kRead)) return "it cannot be opened";
  icc::IccProfile profile;
  if (profile.Read(file) != icc::kOk) return "it does not read as an ICC profile";
  return RoleProblem(profile, kind);
}

}  // namespace colour_system
