#pragma once
// Ids of the profile viewer's dialogs and controls, its tag editors' and the LUT editor's.

namespace resources {

// The open page, the sheet's three pages and the save prompt.
inline constexpr int kViewerOpenPage = 2137;
inline constexpr int kProfileHeaderPage = 2125;
inline constexpr int kTagTablePage1 = 2126;
inline constexpr int kTagTablePage2 = 2127;
inline constexpr int kSavePrompt = 2116;

inline constexpr int kProfileNameField = 2256;
inline constexpr int kBrowseButton = 2230;
inline constexpr int kSaveNameField = 2480;
// The message box answers, as the save prompt's buttons.
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// The header page's fields.
inline constexpr int kSizeField = 2262;
inline constexpr int kVersionField = 2264;
inline constexpr int kFileSignatureField = 2266;
inline constexpr int kColourSpaceField = 2268;
inline constexpr int kConnectionSpaceField = 2270;
inline constexpr int kManufacturerField = 2283;
inline constexpr int kCreationDateField = 2272;
inline constexpr int kIlluminantField = 2274;
inline constexpr int kPlatformField = 2276;
inline constexpr int kCmmTypeField = 2494;
inline constexpr int kDeviceClassField = 2286;
inline constexpr int kFlagsField = 2285;
inline constexpr int kDeviceModelField = 2278;
inline constexpr int kTagCountField = 2280;
inline constexpr int kPerceptualRadio = 2292;  // .. 2295 Absolute, by rendering intent
inline constexpr int kAbsoluteRadio = 2295;
inline constexpr int kReflectiveBox = 2288;
inline constexpr int kGlossyBox = 2289;

// The tag table pages: row r of the first page, and of the second.
inline constexpr int kTagRows = 20;
inline constexpr int kTagSignatureField1 = 2296;
inline constexpr int kTagSignatureField2 = 2316;
inline constexpr int kTagSizeField1 = 2355;
inline constexpr int kTagSizeField2 = 2375;
inline constexpr int kTagOpenButton1 = 2420;
inline constexpr int kTagOpenButton2 = 2440;

// The curve editor.
inline constexpr int kCurveEditor = 2128;
inline constexpr int kTagGraph = 2493;  // also the XYZ viewer's diagram
inline constexpr int kItemsField = 2460;
inline constexpr int kInputField = 2234;
inline constexpr int kInputSpin = 2461;
inline constexpr int kOutputField = 2236;
inline constexpr int kGammaField = 2464;
inline constexpr int kFirstPointField = 2467;
inline constexpr int kSecondPointField = 2468;
inline constexpr int kIdentityRadio = 2462;
inline constexpr int kTwoPointRadio = 2463;
inline constexpr int kGammaRadio = 2465;
inline constexpr int kPointsRadio = 2466;
inline constexpr int kEditButton = 2480;
inline constexpr int kSaveButton = 2242;
inline constexpr int kUndoButton = 2263;
inline constexpr int kThreeChannelBox = 2253;

// The read-only viewers.
inline constexpr int kXyzViewer = 2132;
inline constexpr int kXField = 2469;
inline constexpr int kYField = 2470;
inline constexpr int kZField = 2471;
inline constexpr int kTextViewer = 2133;
inline constexpr int kTextTypeLabel = 1000;  // "Tag Type: 'text'", naming the shown tag's type
inline constexpr int kTextLengthField = 2472;
inline constexpr int kTextField = 2473;
inline constexpr int kDescriptionViewer = 2134;
inline constexpr int kAsciiLengthField = 2474;
inline constexpr int kAsciiTextField = 2479;
inline constexpr int kUnicodeCodeField = 2477;
inline constexpr int kUnicodeLengthField = 2476;
inline constexpr int kUnicodeTextField = 2481;
inline constexpr int kScriptCodeField = 2478;
inline constexpr int kScriptLengthField = 2475;
inline constexpr int kScriptTextField = 2484;

// The LUT editor's pages and their controls.
inline constexpr int kLutGeneralPage = 2145;
inline constexpr int kLutInputPage = 2147;
inline constexpr int kLutClutPage = 2149;
inline constexpr int kLutOutputPage = 2151;
inline constexpr int kLutTypeField = 1000;
inline constexpr int kLutInputChannelsField = 1001;
inline constexpr int kLutOutputChannelsField = 1002;
inline constexpr int kLutGridPointsField = 1003;
inline constexpr int kLutInputEntriesField = 1004;
inline constexpr int kLutOutputEntriesField = 1005;
inline constexpr int kLutMatrixField = 1010;  // .. 1018, row by row
inline constexpr int kLutGraph = 1000;
inline constexpr int kLutChannelField = 1001;
inline constexpr int kLutIndexField = 1002;
inline constexpr int kLutIndexSpin = 1003;
inline constexpr int kLutValueField = 1004;
inline constexpr int kLutMemoryField = 1005;
inline constexpr int kLutNextChannelButton = 1006;
inline constexpr int kLutTrackbar = 1000;         // .. 1003, one per input channel
inline constexpr int kLutNodeValueField = 1010;   // .. 1013, one per output channel
inline constexpr int kLutNodeMemoryField = 1020;  // .. 1023
inline constexpr int kLutInputLabel = 1030;       // .. 1033, "Input n:" beside each trackbar
inline constexpr int kLutOutputLabel = 1040;      // .. 1043, "Output n:" beside each row
inline constexpr int kLutClutInputs = 4;
inline constexpr int kLutClutOutputs = 4;

}  // namespace resources
