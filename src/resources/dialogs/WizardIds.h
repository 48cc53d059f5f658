/*
 * Gives the wizard's pages and their controls fixed numbers, declared inline so that all sources
 * including them share one definition.
 */
#pragma once
// Dialog and control ids of the wizard pages.

namespace resources {

inline constexpr int kWelcomePage = 2115;
inline constexpr int kStartPage = 2117;
inline constexpr int kManagementPage = 2135;
inline constexpr int kDevicePage = 2153;

inline constexpr int kWizardPicture = 1000;
inline constexpr int kWelcomeHeading = 1001;
// The radio buttons run consecutively within blocks of ten: 1010 to 1012, 1020 to 1021 and 1030 to
// 1032.
inline constexpr int kProfileManagerRadio = 1010;
inline constexpr int kSelectSystemRadio = 1011;
inline constexpr int kEnvironmentRadio = 1012;
inline constexpr int kViewEditRadio = 1020;
inline constexpr int kCreateRadio = 1021;
inline constexpr int kInputRadio = 1030;
inline constexpr int kDisplayRadio = 1031;
inline constexpr int kOutputRadio = 1032;

}  // namespace resources
