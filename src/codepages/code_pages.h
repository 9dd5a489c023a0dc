// The console code pages 437 and 850 as the program knows them: the chart
// of each upper half, and the decimal rows, the byte that each numeric code
// gives in either code page. The entity tables and the code point -> bytes
// step are both built from these, so that "&#233;", "&#XE9;" and a decoded
// "é" cannot disagree.
#ifndef ZEB_CODEPAGES_CODE_PAGES_H_
#define ZEB_CODEPAGES_CODE_PAGES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "codepages/windows_1252.h"

// The code page whose tables and chart are used.
enum class TablePage : unsigned char { k437, k850 };

// Exactly 850 selects code page 850; every other value, 437.
constexpr TablePage table_page(uint32_t code_page) { return code_page == 850 ? TablePage::k850 : TablePage::k437; }

// The upper halves of the code pages: the code point that each byte
// 0x80..0xFF shows.
inline constexpr uint16_t kChart437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80: Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88: ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90: É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98: ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0: á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8: ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0: ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8: ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0: └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8: ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8: ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0: α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8: Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8: ° ∙ · √ ⁿ ² ■ no-break space
};

inline constexpr uint16_t kChart850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80: Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88: ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90: É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98: ÿ Ö Ü ø £ Ø × ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0: á í ó ú ñ Ñ ª º
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8: ¿ ® ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0: ░ ▒ ▓ │ ┤ Á Â À
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8: © ╣ ║ ╗ ╝ ¢ ¥ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0: └ ┴ ┬ ├ ─ ┼ ã Ã
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8: ╚ ╔ ╩ ╦ ╠ ═ ╬ ¤
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0: ð Ð Ê Ë È ı Í Î
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8: Ï ┘ ┌ █ ▄ ¦ Ì ▀
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0: Ó ß Ô Ò õ Õ µ þ
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8: Þ Ú Û Ù ý Ý ¯ ´
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0: soft hyphen ± ‗ ¾ ¶ § ÷ ¸
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8: ° ¨ · ¹ ³ ² ■ no-break space
};

constexpr const uint16_t* upper_half_chart(TablePage page) {
  return page == TablePage::k850 ? kChart850 : kChart437;
}

// One decimal row: the byte that the numeric code `code` gives. Where a
// code page lacks the sign, the row gives a substitute: the letter in the
// other case or without its mark, a sign of similar shape, or a space.
struct DecimalRow {
  int code;
  unsigned char cp437;
  unsigned char cp850;
  constexpr unsigned char byte(TablePage page) const { return page == TablePage::k850 ? cp850 : cp437; }
};

// The codes 9, 10 and 32..126 give their own byte in both code pages; no
// other code below 128 has a row.
constexpr bool gives_own_byte(int code) { return code == 9 || code == 10 || (code >= 32 && code <= 126); }

// The codes from 128 up, in table order. The comment of a row names the
// sign that each byte shows, "437 / 850" where they differ.
inline constexpr DecimalRow kUpperDecimalRows[] = {
    {146, 0x27, 0x27},  // apostrophe
    {147, 0x22, 0x22},  // quotation mark
    {148, 0x22, 0x22},  // quotation mark
    {149, 0xFE, 0xFE},  // ■
    {150, 0x2D, 0x2D},  // hyphen-minus
    {151, 0xC4, 0xC4},  // ─
    {160, 0x20, 0x20},  // space
    {161, 0xAD, 0xAD},  // ¡
    {162, 0x9B, 0xBD},  // ¢
    {163, 0x9C, 0x9C},  // £
    {164, 0x20, 0xCF},  // space / ¤
    {165, 0x9D, 0xBE},  // ¥
    {166, 0x7C, 0xDD},  // vertical line / ¦
    {167, 0x15, 0x15},  // §
    {168, 0x20, 0xF9},  // space / ¨
    {169, 0x20, 0xB8},  // space / ©
    {170, 0xA6, 0xA6},  // ª
    {171, 0xAE, 0xAE},  // «
    {172, 0xAA, 0xAA},  // ¬
    {173, 0x2D, 0x2D},  // hyphen-minus
    {174, 0x20, 0xA9},  // space / ®
    {175, 0x20, 0xEE},  // space / ¯
    {176, 0xF8, 0xF8},  // °
    {177, 0xF1, 0xF1},  // ±
    {178, 0xFD, 0xFD},  // ²
    {179, 0x20, 0xFC},  // space / ³
    {180, 0x27, 0xEF},  // apostrophe / ´
    {181, 0xE6, 0xE6},  // µ
    {182, 0x14, 0x14},  // ¶
    {183, 0xFA, 0xFA},  // ·
    {184, 0x20, 0x20},  // space
    {185, 0x20, 0xFB},  // space / ¹
    {186, 0xA7, 0xA7},  // º
    {187, 0xAF, 0xAF},  // »
    {188, 0xAC, 0xAC},  // ¼
    {189, 0xAB, 0xAB},  // ½
    {190, 0x20, 0xF3},  // space / ¾
    {191, 0xA8, 0xA8},  // ¿
    {192, 0x85, 0xB7},  // à / À
    {193, 0xA0, 0xB5},  // á / Á
    {194, 0x83, 0xB6},  // â / Â
    {195, 0x41, 0xC7},  // A / Ã
    {196, 0x8E, 0x8E},  // Ä
    {197, 0x8F, 0x8F},  // Å
    {198, 0x92, 0x92},  // Æ
    {199, 0x80, 0x80},  // Ç
    {200, 0x8A, 0xD4},  // è / È
    {201, 0x90, 0x90},  // É
    {202, 0x88, 0xD2},  // ê / Ê
    {203, 0x89, 0xD3},  // ë / Ë
    {204, 0x8D, 0xDE},  // ì / Ì
    {205, 0xA1, 0xD6},  // í / Í
    {206, 0x8C, 0xD7},  // î / Î
    {207, 0x8B, 0xD8},  // ï / Ï
    {208, 0x44, 0xD1},  // D / Ð
    {209, 0xA5, 0xA5},  // Ñ
    {210, 0x95, 0xE3},  // ò / Ò
    {211, 0xA2, 0xE0},  // ó / Ó
    {212, 0x93, 0xE2},  // ô / Ô
    {213, 0x4F, 0xE5},  // O / Õ
    {214, 0x99, 0x99},  // Ö
    {215, 0x78, 0x9E},  // x / ×
    {216, 0x4F, 0x9D},  // O / Ø
    {217, 0x97, 0xEB},  // ù / Ù
    {218, 0xA3, 0xE9},  // ú / Ú
    {219, 0x96, 0xEA},  // û / Û
    {220, 0x9A, 0x9A},  // Ü
    {221, 0x59, 0xED},  // Y / Ý
    {222, 0x20, 0xE8},  // space / Þ
    {223, 0xE1, 0xE1},  // ß
    {224, 0x85, 0x85},  // à
    {225, 0xA0, 0xA0},  // á
    {226, 0x83, 0x83},  // â
    {227, 0x61, 0xC6},  // a / ã
    {228, 0x84, 0x84},  // ä
    {229, 0x86, 0x86},  // å
    {230, 0x91, 0x91},  // æ
    {231, 0x87, 0x87},  // ç
    {232, 0x8A, 0x8A},  // è
    {233, 0x82, 0x82},  // é
    {234, 0x88, 0x88},  // ê
    {235, 0x89, 0x89},  // ë
    {236, 0x8D, 0x8D},  // ì
    {237, 0xA1, 0xA1},  // í
    {238, 0x8C, 0x8C},  // î
    {239, 0x8B, 0x8B},  // ï
    {240, 0xEB, 0xD0},  // δ / ð
    {241, 0xA4, 0xA4},  // ñ
    {242, 0x95, 0x95},  // ò
    {243, 0xA2, 0xA2},  // ó
    {244, 0x93, 0x93},  // ô
    {245, 0x6F, 0xE4},  // o / õ
    {246, 0x94, 0x94},  // ö
    {247, 0xF6, 0xF6},  // ÷
    {248, 0xED, 0x9B},  // φ / ø
    {249, 0x97, 0x97},  // ù
    {250, 0xA3, 0xA3},  // ú
    {251, 0x96, 0x96},  // û
    {252, 0x81, 0x81},  // ü
    {253, 0x79, 0xEC},  // y / ý
    {254, 0x20, 0xE7},  // space / þ
    {255, 0x98, 0x98},  // ÿ
};

constexpr size_t own_byte_codes() {
  size_t n = 0;
  for (int code = 0; code < 128; ++code) n += gives_own_byte(code);
  return n;
}

constexpr size_t kDecimalRowCount = own_byte_codes() + std::size(kUpperDecimalRows);

constexpr std::array<DecimalRow, kDecimalRowCount> make_decimal_rows() {
  std::array<DecimalRow, kDecimalRowCount> rows{};
  size_t n = 0;
  for (int code = 0; code < 128; ++code)
    if (gives_own_byte(code)) rows[n++] = {code, static_cast<unsigned char>(code), static_cast<unsigned char>(code)};
  for (const DecimalRow& row : kUpperDecimalRows) rows[n++] = row;
  return rows;
}

// Every decimal row in table order: the codes that give their own byte,
// then kUpperDecimalRows.
inline constexpr std::array<DecimalRow, kDecimalRowCount> kDecimalRows = make_decimal_rows();

// The byte of the decimal row for `code`, or -1 when there is none. A walk
// through the rows, for tables the compiler builds.
constexpr int decimal_row_byte(uint32_t code, TablePage page) {
  for (const DecimalRow& row : kDecimalRows)
    if (static_cast<uint32_t>(row.code) == code) return row.byte(page);
  return -1;
}

// The sign that the code of a decimal row (0..255) stands for: the code
// point of that number, but that the codes 128..159 (the rows 146..151) are
// read as windows-1252 reads those bytes: quotation marks, bullet, dashes.
constexpr uint32_t decimal_row_sign(int code) { return windows_1252_code_point(static_cast<unsigned char>(code)); }

#endif  // ZEB_CODEPAGES_CODE_PAGES_H_
