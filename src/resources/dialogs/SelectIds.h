#pragma once
// Ids of the system profile sheet's pages and the profile folder dialog, and of their
// controls.

namespace resources {

// The sheet's pages: general, input, display, output.
inline constexpr int kSelectGeneralPage = 2165;
inline constexpr int kSelectInputPage = 2167;
inline constexpr int kSelectDisplayPage = 2169;
inline constexpr int kSelectOutputPage = 2171;
inline constexpr int kSelectPicture = 1000;
inline constexpr int kProfileNameBox = 2258;
inline constexpr int kProfileDescription = 2495;
inline constexpr int kProfileDate = 2272;

// The profile folder dialog, "ADDPROFILEDLG": the file-open part and the tree beside it.
inline constexpr int kProfileFolderTemplate = 2100;
inline constexpr int kFileNameField = 1152;
inline constexpr int kFileList = 1120;
inline constexpr int kFolderList = 1121;
inline constexpr int kFileTypeBox = 1136;
inline constexpr int kDriveBox = 1137;
inline constexpr int kFolderText = 1088;
inline constexpr int kAddToButton = 2496;
inline constexpr int kDeleteButton = 2498;
inline constexpr int kProfileTree = 2499;

}  // namespace resources
