#pragma once
// String resource ids of the messages that reading and writing IT8.7 files show.

namespace measure {

inline constexpr int kMessageMemoryError = 2152;     // stop icon
inline constexpr int kMessageWriteIsoError = 2183;   // writing a header line failed
inline constexpr int kMessageOpenIsoError = 2184;    // the file cannot be opened
inline constexpr int kMessageReadIsoError = 2185;    // line 1 cannot be read
inline constexpr int kMessageBadTypeLine = 2186;     // line 1 is not seven characters
inline constexpr int kMessageWrongType = 2187;       // line 1 is not the expected type
inline constexpr int kMessageNoEnoughMemory = 2212;  // stop icon
inline constexpr int kMessageWriteFileError = 2213;
inline constexpr int kMessageReadFileError = 2215;
inline constexpr int kMessageNotStandard = 2216;   // a format rule broken
inline constexpr int kMessageNameTooLong = 2219;   // warning, reading goes on
inline constexpr int kMessageIdTooLong = 2220;     // warning
inline constexpr int kMessageValueTooLong = 2221;  // warning
inline constexpr int kMessageUnexpectedEnd = 2222;

}  // namespace measure
