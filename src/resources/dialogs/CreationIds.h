#pragma once
// Ids of the profile creation pages and of their controls.

namespace resources {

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
