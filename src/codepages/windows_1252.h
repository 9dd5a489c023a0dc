// windows-1252 as the WHATWG Encoding Standard defines it: every byte is
// one character, the byte's own code point except 0x80..0x9F, which are
// mostly punctuation (the five bytes it leaves unassigned, 0x81, 0x8D, 0x8F,
// 0x90 and 0x9D, stay C1 controls: their own code point). The same signs
// are what a numeric reference from 128 to 159 stands for.
#ifndef ZEB_CODEPAGES_WINDOWS_1252_H_
#define ZEB_CODEPAGES_WINDOWS_1252_H_

#include <cstdint>

constexpr uint16_t kWindows1252From80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80: € - ‚ ƒ „ … † ‡
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88: ˆ ‰ Š ‹ Œ - Ž -
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90: - ‘ ’ “ ” • – —
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98: ˜ ™ š › œ - ž Ÿ
};

constexpr uint32_t windows_1252_code_point(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kWindows1252From80[byte - 0x80] : byte;
}

#endif  // ZEB_CODEPAGES_WINDOWS_1252_H_
