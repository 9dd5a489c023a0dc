// What every part of the program that handles Unicode code points shares:
// the replacement character and the UTF-8 form of a code point.
#ifndef ZEB_CODEPAGES_UNICODE_H_
#define ZEB_CODEPAGES_UNICODE_H_

#include <cstddef>
#include <cstdint>

// U+FFFD, which stands for what cannot be read: a malformed UTF-8 sequence,
// a numeric reference to zero, a surrogate or a value past U+10FFFF.
constexpr uint32_t kReplacementCharacter = 0xFFFD;

// The most bytes of one code point in UTF-8.
constexpr size_t kLongestUtf8 = 4;

// Writes the UTF-8 bytes of `code_point` (at most U+10FFFF) to `out`, which
// has room for kLongestUtf8 bytes, and returns how many it wrote (1 to 4).
// A surrogate is written as its three bytes, like any other code point.
constexpr size_t utf8_encode(uint32_t code_point, unsigned char* out) {
  if (code_point < 0x80) {
    out[0] = static_cast<unsigned char>(code_point);
    return 1;
  }
  size_t n = code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
  // The lead byte: n one bits, a zero bit, then the top bits of the code
  // point; each byte after it 10 and six bits more.
  out[0] = static_cast<unsigned char>(0xFF00 >> n | code_point >> (6 * (n - 1)));
  for (size_t i = 1; i < n; ++i)
    out[i] = static_cast<unsigned char>(0x80 | ((code_point >> (6 * (n - 1 - i))) & 0x3F));
  return n;
}

// Whether `byte` continues a UTF-8 character (0x80-0xBF) rather than
// starting one.
constexpr bool is_utf8_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

#endif  // ZEB_CODEPAGES_UNICODE_H_
