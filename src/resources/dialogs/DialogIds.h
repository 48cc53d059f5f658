#pragma once
// Ids of the colour manager's dialogs, by which pages find each other in the page registry,
// and the control ids of the wizard pages.

namespace resources {

inline constexpr int kWelcomePage = 2115;
inline constexpr int kStartPage = 2117;
inline constexpr int kManagementPage = 2135;
inline constexpr int kDevicePage = 2153;
// Where the start pages lead: the system profile sheet (by its first page), the profile
// folder dialog (a named template, registered under an id of its own), the profile viewer's
// open page, the output profile wizard's first page and the header information page.
inline constexpr int kSystemProfileSheet = 2165;
inline constexpr int kProfileFolderDialog = 2100;
inline constexpr int kProfileViewer = 2137;
inline constexpr int kOutputProfileCreation = 2163;
inline constexpr int kHeaderInformationPage = 2155;

inline constexpr int kWizardPicture = 1000;
inline constexpr int kWelcomeHeading = 1001;
inline constexpr int kProfileManagerRadio = 1010;
inline constexpr int kSelectSystemRadio = 1011;
inline constexpr int kEnvironmentRadio = 1012;
inline constexpr int kViewEditRadio = 1020;
inline constexpr int kCreateRadio = 1021;
inline constexpr int kInputRadio = 1030;
inline constexpr int kDisplayRadio = 1031;
inline constexpr int kOutputRadio = 1032;

}  // namespace resources
