#pragma once
// Result codes of the profile and tag operations: 0 is success, failures are negative.

namespace icc {

inline constexpr int kOk = 0;
inline constexpr int kNoMemory = -100;         // no memory for a tag block, or it cannot be locked
inline constexpr int kNoSuchTag = -101;        // no tag with that signature
inline constexpr int kIndexOutOfRange = -102;  // index beyond the tag count
inline constexpr int kDirectoryFull = -103;    // 40 tags, or the user declined a larger profile
inline constexpr int kTagPresent = -104;       // a tag with that signature is already present
inline constexpr int kWrongType = -105;        // the tag exists but has another type
inline constexpr int kBadArgument = -106;      // channel or count out of range, or a lock failed
// The file or a tag contradicts itself: a tag lies outside the file, or a tag's counts
// describe more data than the tag holds.
inline constexpr int kMalformed = -107;
// The file is no ICC profile at all: its bytes 36 to 39 are not 'acsp'.
inline constexpr int kNotAProfile = -108;

// What a failure means, for messages: "the profile is malformed ...".
inline const char* ResultText(int result) {
  switch (result) {
    case kOk: return "no error";
    case kNoMemory: return "not enough memory";
    case kNoSuchTag: return "there is no such tag";
    case kIndexOutOfRange: return "the tag index is out of range";
    case kDirectoryFull: return "it has more than 40 tags";
    case kTagPresent: return "the tag is already present";
    case kWrongType: return "the tag has another type";
    case kBadArgument: return "a channel or a count is out of range";
    case kMalformed:
      return "the file is cut short or malformed: a tag lies outside it or holds less than its "
             "counts describe";
    case kNotAProfile: return "it is not an ICC profile (no 'acsp' at byte 36)";
    default: return "unknown failure";
  }
}

}  // namespace icc
