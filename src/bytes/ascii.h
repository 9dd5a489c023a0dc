// The character classes of the converter, one table for every reader: fixed
// for every code page, so that the result never depends on the locale, and
// no byte from 0x80 up belongs to any class, whatever character it shows on
// the console.
#ifndef ZEB_BYTES_ASCII_H_
#define ZEB_BYTES_ASCII_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "bytes/vec.h"

enum ByteClass : unsigned char {
  kAsciiSpace = 1,  // TAB, LF, VT, FF, CR (0x09 to 0x0D) and the space: the
                    // white space that line ends and file names are cut of
  kHtmlSpace = 2,   // TAB, LF, FF, CR and the space (not VT): white space in
                    // markup and in encoding labels
  kBlank = 4,       // the space and TAB: where a line may break
  kLetter = 8,      // 'A' to 'Z', 'a' to 'z'
  kDigit = 16,      // '0' to '9'
};

// Columns a TAB advances to the next multiple of, on a console.
constexpr unsigned kTabStop = 8;

constexpr std::array<unsigned char, 256> make_byte_classes() {
  std::array<unsigned char, 256> c{};
  for (int b = 0x09; b <= 0x0D; ++b) c[b] |= kAsciiSpace;
  for (unsigned char b : {'\t', '\n', '\f', '\r', ' '}) c[b] |= kHtmlSpace;
  c[' '] |= kAsciiSpace | kBlank;
  c['\t'] |= kBlank;
  for (int b = 'A'; b <= 'Z'; ++b) c[b] |= kLetter;
  for (int b = 'a'; b <= 'z'; ++b) c[b] |= kLetter;
  for (int b = '0'; b <= '9'; ++b) c[b] |= kDigit;
  return c;
}
inline constexpr std::array<unsigned char, 256> kByteClasses = make_byte_classes();

constexpr bool in_class(unsigned char c, unsigned char classes) { return (kByteClasses[c] & classes) != 0; }
constexpr bool is_ascii_space(unsigned char c) { return in_class(c, kAsciiSpace); }
constexpr bool is_html_space(unsigned char c) { return in_class(c, kHtmlSpace); }
constexpr bool is_blank(unsigned char c) { return in_class(c, kBlank); }
constexpr bool is_letter(unsigned char c) { return in_class(c, kLetter); }
constexpr bool is_digit(unsigned char c) { return in_class(c, kDigit); }
constexpr bool is_letter_or_digit(unsigned char c) { return in_class(c, kLetter | kDigit); }

// The same classes for the 16 bytes of a vector.
inline vec::Lanes ascii_space_lanes(vec::Bytes v) { return vec::any(vec::eq(v, ' '), vec::in_range(v, 0x09, 0x0D)); }
inline vec::Lanes blank_lanes(vec::Bytes v) { return vec::any(vec::eq(v, ' '), vec::eq(v, '\t')); }
inline vec::Lanes letter_or_digit_lanes(vec::Bytes v) {
  return vec::any(vec::in_range(v, '0', '9'), vec::any(vec::in_range(v, 'A', 'Z'), vec::in_range(v, 'a', 'z')));
}

// Upper-casing changes only 'a' to 'z'. Here for the eight bytes of a word
// at once: a byte is lower-case when its low seven bits lie in 'a'..'z' and
// its top bit is clear; 0x20 is taken from exactly those bytes. No byte
// carries into its neighbour: seven bits plus 0x1F stay below 0x100.
constexpr uint64_t upper_ascii_word(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  uint64_t low7 = w & (0x7F * kOnes);
  uint64_t from_a = low7 + (0x80 - 'a') * kOnes;      // top bit: >= 'a'
  uint64_t past_z = low7 + (0x80 - 'z' - 1) * kOnes;  // top bit: > 'z'
  uint64_t lower = from_a & ~past_z & ~w & (0x80 * kOnes);
  return w - (lower >> 2);
}

constexpr unsigned char upper_ascii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }
constexpr unsigned char lower_ascii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Whether the n bytes at `p` are `upper` (upper-case letters and bytes that
// have no case) in any case. Stops at the first byte that differs, so a
// zero-terminated text shorter than n is never read past its zero.
constexpr bool equals_upper(const unsigned char* p, const char* upper, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (upper_ascii(p[i]) != static_cast<unsigned char>(upper[i])) return false;
  return true;
}

#endif  // ZEB_BYTES_ASCII_H_
