// One character of the page as bytes of the console code page: the step
// shared by every way a character reaches the text other than as a reference
// the entity tables hold (a decoded UTF-8 or windows-1252 character, and
// under --web every reference).
//
// The rules, the first that applies winning:
//  1. a code point below 0x80 is that byte, control characters included;
//  2. a code point with a decimal row in the code page (9, 10, 32-126,
//     146-151, 160-255) gives that row's byte, so that "é" and "&#233;"
//     agree;
//  3. the signs that 146-151 stand for in those rows (U+2019, U+201C,
//     U+201D, U+2022, U+2013, U+2014) give the bytes of "&#146;".."&#151;";
//  4. a character that the code page shows in its upper half (0x80-0xFF)
//     gives that byte;
//  5. a short transliteration where one is obvious (curly quotes, dashes,
//     "..." for the ellipsis, "EUR", "TM", base letters of Latin
//     Extended-A, spaces and zero-width characters);
//  6. else '?'.
// Only rules 1 and 2 give a byte below 0x20: rule 1 each control character
// U+0000-U+001F its own byte, rule 2 TAB and LF, and 0x14 and 0x15 for the
// pilcrow and the section sign. A spelling of more than one byte is
// printable ASCII.
//
// For --web every sign is printable: the same rules, but that
//  - rule 1 gives its byte only to TAB, LF, CR and printable ASCII
//    (U+0020-U+007E), a space to the form feed (white space, as browsers
//    show it) and '?' to every other control character;
//  - rule 2 passes over a row whose byte is a control byte other than TAB
//    and LF (the pilcrow's 0x14, the section sign's 0x15), or a space that
//    stands in for a sign other than a space (a no-break space stays a
//    space): the sign then goes on to the chart, the transliterations
//    ("(c)", "(R)", "P", "S", "^3", "3/4", ...) and '?'.
// So under --web no byte below 0x20 but TAB, LF and CR is written, and no
// sign becomes a blank.
//
// For --to=utf-8 a character is written as its own UTF-8 bytes, and a byte
// of the code page 437 tables as the UTF-8 bytes of the sign it shows in
// code page 437.
#ifndef ZEB_CODEPAGES_CODE_POINT_BYTE_H_
#define ZEB_CODEPAGES_CODE_POINT_BYTE_H_

#include <cstddef>
#include <cstdint>

// The most bytes one code point becomes: "EUR", "...", "1/2", or a code
// point from U+10000 up in UTF-8.
constexpr size_t kLongestSpelling = 4;

// The bytes of one code point: `size` (0..kLongestSpelling) bytes of `bytes`.
struct Spelling {
  unsigned char size;
  unsigned char bytes[kLongestSpelling];
};

// The spelling of any 32-bit value (surrogates and values past U+10FFFF
// give '?'). Code page 850 selects the rows and chart of 850, every other
// value those of 437 (table_page in codepages/code_pages.h). A look-up in
// tables the compiler builds. `web` selects the printable rules of --web.
Spelling code_point_spelling(uint32_t code_point, uint32_t code_page, bool web);

// --to=utf-8: the UTF-8 bytes of `code_point`, but that U+FEFF (a byte
// order mark) is none, and a surrogate or a value past U+10FFFF is U+FFFD.
// With `web`, a control character other than TAB, LF and CR (U+0000-U+001F,
// U+007F-U+009F) is '?', as no control byte is written under --web.
Spelling utf8_spelling(uint32_t code_point, bool web);

// --to=utf-8: the UTF-8 bytes of the sign that `byte` shows in code page
// 437, for the bytes that the 437 entity tables give. TAB, LF and CR stay
// themselves; the other bytes below 0x20 show the signs of the 437 chart
// (0x14 the pilcrow, 0x15 the section sign, ...).
Spelling utf8_of_437_byte(unsigned char byte);

#endif  // ZEB_CODEPAGES_CODE_POINT_BYTE_H_
