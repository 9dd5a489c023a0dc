// The character classes of the converter, fixed for every code page: the
// result never depends on the locale, and no byte from 0x80 up belongs to
// any class, whatever character it shows on the console.
#ifndef ZEB_BYTES_ASCII_H_
#define ZEB_BYTES_ASCII_H_

#include <cstdint>

#include "bytes/vec.h"

// White space: TAB, LF, VT, FF, CR (0x09 to 0x0D) and the space.
constexpr unsigned char kWhiteFirst = 0x09;
constexpr unsigned char kWhiteLast = 0x0D;

inline bool is_white(unsigned char c) {
  return c == ' ' || static_cast<unsigned char>(c - kWhiteFirst) <= kWhiteLast - kWhiteFirst;
}

inline vec::Lanes white_lanes(vec::Bytes v) { return vec::any(vec::eq(v, ' '), vec::in_range(v, kWhiteFirst, kWhiteLast)); }

// Letters and digits: '0' to '9', 'A' to 'Z', 'a' to 'z'. `c` may be -1.
inline bool is_letter_or_digit(int c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The same class for the 16 bytes of a vector.
inline vec::Lanes letter_or_digit_lanes(vec::Bytes v) {
  return vec::any(vec::in_range(v, '0', '9'), vec::any(vec::in_range(v, 'A', 'Z'), vec::in_range(v, 'a', 'z')));
}

// Upper-casing changes only 'a' to 'z'. Here for the eight bytes of a word
// at once: a byte is lower-case when its low seven bits lie in 'a'..'z' and
// its top bit is clear; 0x20 is taken from exactly those bytes. No byte
// carries into its neighbour: seven bits plus 0x1F stay below 0x100.
inline uint64_t upper_ascii_word(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  uint64_t low7 = w & (0x7F * kOnes);
  uint64_t from_a = low7 + (0x80 - 'a') * kOnes;      // top bit: >= 'a'
  uint64_t past_z = low7 + (0x80 - 'z' - 1) * kOnes;  // top bit: > 'z'
  uint64_t lower = from_a & ~past_z & ~w & (0x80 * kOnes);
  return w - (lower >> 2);
}

inline unsigned char upper_ascii(unsigned char c) { return static_cast<unsigned char>(upper_ascii_word(c)); }

#endif  // ZEB_BYTES_ASCII_H_
