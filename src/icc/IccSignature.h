#pragma once
// Four-character signatures: a 32-bit number whose big-endian bytes are the characters.

#include <cstdint>
#include <string>
#include <string_view>

namespace icc {

using Signature = std::uint32_t;

// The first (up to) four characters, the first as the most significant byte; missing
// characters are zero bytes ("AB" gives A, B, 0, 0).
constexpr Signature MakeSignature(std::string_view text) {
  Signature signature = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    signature = (signature << 8) | c;
  }
  return signature;
}

// The four characters as a terminated text shows them: up to the first zero byte.
inline std::string SignatureText(Signature signature) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((signature >> shift) & 0xFF);
    if (c == '\0') break;
    text += c;
  }
  return text;
}

// `text` with its first `shown` (a quoted type such as "'curv'" or "'mft1','mft2'") replaced by
// `type` in quotes, so that a window's fixed title can name the type of the tag it shows;
// unchanged when `shown` is not in it.
inline std::string NameType(std::string text, std::string_view shown, Signature type) {
  const std::string::size_type at = text.find(shown);
  if (at != std::string::npos) text.replace(at, shown.size(), "'" + SignatureText(type) + "'");
  return text;
}

}  // namespace icc
