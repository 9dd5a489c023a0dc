// One character of the page as bytes of the console code page: the step
// shared by every way a character reaches the text other than as a reference
// the entity tables hold (a decoded UTF-8 or windows-1252 character).
//
// The rules, the first that applies winning:
//  1. a code point below 0x80 is that byte;
//  2. a code point with a row in the decimal entity table of the code page
//     (9, 10, 32-126, 146-151, 160-255) gives that row's byte, so that "é"
//     and "&#233;" agree;
//  3. the signs that 146-151 stand for in those tables (U+2019, U+201C,
//     U+201D, U+2022, U+2013, U+2014) give the bytes of "&#146;".."&#151;";
//  4. a character that the code page shows in its upper half (0x80-0xFF)
//     gives that byte;
//  5. a short transliteration where one is obvious (curly quotes, dashes,
//     "..." for the ellipsis, "EUR", "TM", base letters of Latin
//     Extended-A, spaces and zero-width characters);
//  6. else '?'.
// No rule gives a byte below 0x20 other than the rows of rule 2 (TAB, LF,
// and 0x14 and 0x15 for the pilcrow and the section sign).
#ifndef ZEB_ENCODING_CODE_POINT_BYTE_H_
#define ZEB_ENCODING_CODE_POINT_BYTE_H_

#include <cstddef>
#include <cstdint>

// The most bytes one code point becomes ("EUR", "...").
constexpr size_t kLongestSpelling = 3;

// The bytes of one code point: `size` (0..kLongestSpelling) bytes of `bytes`.
struct Spelling {
  unsigned char size;
  unsigned char bytes[kLongestSpelling];
};

// The spelling of any 32-bit value (surrogates and values past U+10FFFF
// give '?'). Code page 850 selects the rows and chart of 850, every other
// value those of 437. The first call for a code page builds its tables;
// later calls only look up.
Spelling code_point_spelling(uint32_t code_point, uint32_t code_page);

// The same written to `out`, which has room for kLongestSpelling bytes;
// returns how many it wrote.
size_t code_point_to_bytes(uint32_t code_point, uint32_t code_page, unsigned char* out);

#endif  // ZEB_ENCODING_CODE_POINT_BYTE_H_
