#pragma once
// The string table: every text the system shows or loads by resource id, exactly as the
// messages, captions and progress windows use it (UTF-8).

#include <span>

namespace resources {

struct StringEntry {
  unsigned id;
  const char* text;
};

// Text of string resource `id`, or nullptr when the table has no such id.
const char* LoadString(unsigned id);

// The whole table, sorted by id (for tests and tools).
std::span<const StringEntry> AllStrings();

// Every string id by one name, with its text or what it says.
inline constexpr int kTooManyTagsQuestion =
    2129;                                       // the profile has more tags than the viewer lists
inline constexpr int kViewProfileTitle = 2131;  // "Tintara   -----  View ICC Profile"
inline constexpr int kViewLutTitle = 2143;  // "Tintara   -----  View ICC Profile('mft1','mft2')"
inline constexpr int kExitQuestion = 2150;  // "Do you sure to exit Tintara£¿"
inline constexpr int kMemoryError = 2152;   // not enough memory (stop icon)
inline constexpr int kSelectSystemProfilesTitle =
    2162;  // "Tintara   -----   Select System Profiles"
inline constexpr int kSaveFilesQuestion =
    2164;  // "You have changed Tintara files. Will you save them to  disk?"
inline constexpr int kCannotOpenFileCorrectly = 2166;  // "Can't open file correctly!"
inline constexpr int kCannotReadTintaraFile = 2168;    // "Can't read Tintara file correctly!"
inline constexpr int kNotStandardProfile = 2170;       // "This file is not a standard ICC Profile."
inline constexpr int kReplaceItemQuestion = 2172;      // the item exists in Tintara: replace it?
inline constexpr int kSaveItemsQuestion = 2174;        // items in Tintara have changed: save them?
inline constexpr int kNotProfileRemoved = 2175;  // not a standard ICC profile: deleted from Tintara
inline constexpr int kOtherFunctionsQuestion =
    2177;                                        // "Will you go to other functions in Tintara? ..."
inline constexpr int kReadProfileFailed = 2179;  // "Read ICC Profile error."
inline constexpr int kOpenProfileFailed = 2181;  // "Open ICC Profile error."
inline constexpr int kWriteIsoFileError = 2183;  // "Write ISO file error!"
inline constexpr int kOpenIsoFileError = 2184;   // "Open ISO file error!"
inline constexpr int kReadIsoFileError = 2185;   // "Read ISO file error."
inline constexpr int kIsoFileError = 2186;       // "Error in ISO file!"
inline constexpr int kNotSpecifiedIsoFile = 2187;  // "The file is not the specified ISO file!"
inline constexpr int kCreateDisplayProfileFailed =
    2190;                                       // "Creating display device ICC profile failed."
inline constexpr int kNotStandardTiff = 2192;   // "This file is not a standard TIFF file!"
inline constexpr int kUnsupportedImage = 2193;  // "Unsupproted image file, load image failed."
inline constexpr int kCreateInputProfileFailed =
    2194;  // "Creating input device ICC Profile error."
inline constexpr int kDisplayProfileDescription = 2195;  // "Tintara display device profile"
inline constexpr int kDisplayProfileCopyright = 2196;    // the display profile's copyright text
inline constexpr int kCreateOutputProfileFailed =
    2197;  // "Creating output device ICC Profile error."
inline constexpr int kOutputProfileDescription = 2198;  // "Tintara output device profile"
inline constexpr int kInputProfileDescription = 2199;   // "Tintara input device profile"
inline constexpr int kInvalidSampleDataFile =
    2200;  // "Invalid color sample data file. Please select again."
inline constexpr int kReadProfileError = 2201;       // "Read profile error."
inline constexpr int kInvalidProfile = 2202;         // "Invalid profile."
inline constexpr int kInputProfileCopyright = 2203;  // the input profile's copyright text
inline constexpr int kCreatingProfileText = 2204;    // "Creating ICC Profile. Please waiting..."
inline constexpr int kLoadingReferenceText = 2205;   // "Loading Reference Data..."
inline constexpr int kCalculatingGamutText = 2206;   // "Calculating color gamut..."
inline constexpr int kCreatingLabToCmykText =
    2207;  // "Creating transferring data from LAB to CMYK..."
inline constexpr int kCreatingCmykToLabText =
    2208;                                      // "Creating transferring data from CMYK to LAB..."
inline constexpr int kNotReadyMessage = 2209;  // "Not ready for parameter of Tintara. Exit!"
inline constexpr int kCreatingSampleFileText = 2210;  // "Creating color sample data file..."
inline constexpr int kInvalidSampleImageName =
    2211;                                          // the sample image's name is not a TIFF file's
inline constexpr int kNoEnoughMemory = 2212;       // "No enough memory£¡"
inline constexpr int kWriteFileError = 2213;       // "Write file error - " and the name
inline constexpr int kOpenFileError = 2214;        // "Open file error - " and the name
inline constexpr int kReadFileError = 2215;        // "Read file error - " and the name
inline constexpr int kNotStandardIsoFile = 2216;   // "Not standard ISO file. Exit!"
inline constexpr int kProfileDataError = 2217;     // "Profile data error"
inline constexpr int kFileTypeError = 2218;        // "File Type Error!"
inline constexpr int kFormatNameTooLong = 2219;    // "Data format name too long!"
inline constexpr int kIdNameTooLong = 2220;        // "Data ID name too long!"
inline constexpr int kDataNameTooLong = 2221;      // "Data name too long!"
inline constexpr int kUnexpectedEndOfFile = 2222;  // "Unexpected end of file!"
inline constexpr int kCodedImage = 2223;           // "Coded image,can not open!"
inline constexpr int kCannotOpenFileExclaimed = 2224;  // "Can't open file!"
inline constexpr int kCannotOpenFile = 2225;           // "Can't open file"
inline constexpr int kReadTableInfoError =
    2227;  // reading the conversion table's information failed
inline constexpr int kOutputProfileCopyright = 2230;  // the output profile's copyright text

}  // namespace resources
