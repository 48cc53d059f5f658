/*
 * Gives each profile creation page and control one named number, so the builders in
 * CreationTemplates.cpp and the code that looks a control up agree on it. Pages and controls share
 * the plain int type, so the compiler does not notice when one is passed for the other. The
 * constants are inline, so several source files can include the header without clashing
 * definitions. A control number has to be unique only within its page.
 */
#pragma once
// Ids of the profile creation pages and of their controls.

namespace resources {

// The header information page (2155) and the first output profile page (2163) have their ids in
// DialogIds.h. A new page number must differ from those in both headers, because templates are
// looked up by id alone.
inline constexpr int kAmbientLightDialog = 2119;
inline constexpr int kDisplayPage = 2154;
inline constexpr int kSavePage = 2156;
inline constexpr int kScannedTargetPage = 2158;

// The header information page.
inline constexpr int kCmmTypeEdit = 2345;
inline constexpr int kPlatformEdit = 2344;
inline constexpr int kManufacturerEdit = 2486;
inline constexpr int kModelEdit = 2487;
inline constexpr int kPerceptualRadio = 2292;
inline constexpr int kRelativeRadio = 2293;
inline constexpr int kSaturationRadio = 2294;
inline constexpr int kAbsoluteRadio = 2295;
inline constexpr int kReflectiveCheck = 2485;
inline constexpr int kGlossyCheck = 2289;

// The save page and the scanned-target page.
inline constexpr int kSaveNameEdit = 2256;
inline constexpr int kTargetNameEdit = 2490;
// Reused on every page built by FileNamePage, so a handler must know which page it serves to tell
// which edit field the chosen name belongs to.
inline constexpr int kBrowseButton = 1050;
inline constexpr int kFinishButton = 1051;

// The display page.
inline constexpr int kRedXEdit = 2237;
inline constexpr int kRedYEdit = 2243;
inline constexpr int kGreenXEdit = 2246;
inline constexpr int kGreenYEdit = 2248;
inline constexpr int kBlueXEdit = 2250;
inline constexpr int kBlueYEdit = 2251;
inline constexpr int kWhiteXEdit = 2254;
inline constexpr int kWhiteYEdit = 2261;
inline constexpr int kPhosphorBox = 2257;
inline constexpr int kAmbientBox = 2259;
inline constexpr int kWhitePointBox = 2260;
// kGammaRadio and kPointRadio choose the curve mode. The red, green, blue and identical radios are
// a separate choice, although their numbers lie between those two.
inline constexpr int kGammaRadio = 2465;
inline constexpr int kRedRadio = 2267;
inline constexpr int kGreenRadio = 2269;
inline constexpr int kBlueRadio = 2271;
inline constexpr int kIdenticalRadio = 2273;
inline constexpr int kRedGammaEdit = 2275;
inline constexpr int kGreenGammaEdit = 2277;
inline constexpr int kBlueGammaEdit = 2279;
inline constexpr int kPointRadio = 2282;
inline constexpr int kPointChannelBox = 2265;
inline constexpr int kCurveGraph = 2281;
inline constexpr int kPreviewPicture = 2287;
inline constexpr int kPreviewButton = 2284;

// The ambient light dialog.
inline constexpr int kAmbientEdit = 2291;
inline constexpr int kAmbientSpin = 1060;

}  // namespace resources

namespace resources {

// The printer pages.
inline constexpr int kOutputMethodPage = 2118;
inline constexpr int kMeasurementFilePage = 2159;
inline constexpr int kSeparationPage = 2160;
inline constexpr int kSampleImagePage = 2173;
inline constexpr int kMergeChoicePage = 2176;
inline constexpr int kComparePage = 2178;
inline constexpr int kCheckResultPage = 2180;
inline constexpr int kMergePage = 2182;

inline constexpr int kGenerateSampleRadio = 2505;
inline constexpr int kMeasuredSampleRadio = 2506;
inline constexpr int kSampleImageEdit = 2239;
inline constexpr int kFileMethodRadio = 1070;
inline constexpr int kScannerMethodRadio = 1071;
inline constexpr int kMeasurementFileEdit = 2491;
inline constexpr int kBlackGraph = 2504;
inline constexpr int kLevelBox = 2492;
inline constexpr int kStartPointEdit = 2503;
inline constexpr int kMaximalEdit = 2501;
inline constexpr int kUcrStartEdit = 2238;
inline constexpr int kUcrAmountEdit = 2244;
inline constexpr int kCompareMergeRadio = 2507;
inline constexpr int kHaveMergedRadio = 2508;
inline constexpr int kFirstFileEdit = 2241;
inline constexpr int kSecondFileEdit = 2249;
// The compare page has two file fields, so each needs a Browse id of its own in place of
// kBrowseButton.
inline constexpr int kFirstBrowseButton = 1052;
inline constexpr int kSecondBrowseButton = 1053;
inline constexpr int kCheckList = 2511;
inline constexpr int kCheckHeader = 2514;  // the column labels over the check list
inline constexpr int kDataFileEdit = 2240;
inline constexpr int kMakeProfileCheck = 2512;
// "Precise" on the separation page and the scanned-target page: the precise profile models.
inline constexpr int kPreciseCheck = 2513;

}  // namespace resources
