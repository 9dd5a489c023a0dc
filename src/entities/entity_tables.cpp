// The six entity tables and their indexes. The rows are written once, each
// with its byte for code page 437 and for code page 850 (a substitute where
// a code page lacks the sign, as for the decimal rows), and the compiler
// makes the six tables from them: the named tables from kNamed below, the
// decimal and hexadecimal tables from the decimal rows of the code pages
// (codepages/code_pages.h). The comment of a row names the sign that each
// byte shows, "437 / 850" where they differ.
#include "entities/entity_tables.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "codepages/code_pages.h"

namespace {

struct NamedEntity {
  const char* text;
  unsigned char cp437;  // 0: no row in the table for code page 437
  unsigned char cp850;
};

// In table order.
constexpr NamedEntity kNamed[] = {
    {"&tab",     0x09, 0x09},  // tab
    {"&TAB",     0x09, 0x09},  // tab
    {"&amp",     0x26, 0x26},  // ampersand
    {"&AMP",     0x26, 0x26},  // ampersand
    {"&apos",    0x27, 0x27},  // apostrophe
    {"&lt",      0x3C, 0x3C},  // less-than sign
    {"&LT",      0x3C, 0x3C},  // less-than sign
    {"&gt",      0x3E, 0x3E},  // greater-than sign
    {"&GT",      0x3E, 0x3E},  // greater-than sign
    {"&ast",     0x2A, 0x2A},  // asterisk
    {"&copy",    0x20, 0xB8},  // space / ©
    {"&COPY",    0x20, 0xB8},  // space / ©
    {"&emsp",    0x20, 0x20},  // space
    {"&ensp",    0x20, 0x20},  // space
    {"&nbsp",    0x20, 0x20},  // space
    {"&quot",    0x22, 0x22},  // quotation mark
    {"&QUOT",    0x22, 0x22},  // quotation mark
    {"&ouml",    0x94, 0x94},  // ö
    {"&Ouml",    0x99, 0x99},  // Ö
    {"&uuml",    0x81, 0x81},  // ü
    {"&Uuml",    0x9A, 0x9A},  // Ü
    {"&auml",    0x84, 0x84},  // ä
    {"&Auml",    0x8E, 0x8E},  // Ä
    {"&agrave",  0x85, 0x85},  // à
    {"&Agrave",  0x85, 0xB7},  // à / À
    {"&aacute",  0xA0, 0xA0},  // á
    {"&Aacute",  0xA0, 0xB5},  // á / Á
    {"&AElig",   0x92, 0x92},  // Æ
    {"&aelig",   0x91, 0x91},  // æ
    {"&Acirc",   0x83, 0xB6},  // â / Â
    {"&acirc",   0x83, 0x83},  // â
    {"&Aring",   0x8F, 0x8F},  // Å
    {"&aring",   0x86, 0x86},  // å
    {"&Atilde",  0x41, 0xC7},  // A / Ã
    {"&atilde",  0x61, 0xC6},  // a / ã
    {"&Ecirc",   0x88, 0xD2},  // ê / Ê
    {"&ecirc",   0x88, 0x88},  // ê
    {"&eacute",  0x82, 0x82},  // é
    {"&Eacute",  0x90, 0x90},  // É
    {"&Egrave",  0x8A, 0xD4},  // è / È
    {"&egrave",  0x8A, 0x8A},  // è
    {"&euml",    0x89, 0x89},  // ë
    {"&Euml",    0x89, 0xD3},  // ë / Ë
    {"&Iacute",  0xA1, 0xD6},  // í / Í
    {"&iacute",  0xA1, 0xA1},  // í
    {"&Icirc",   0x8C, 0xD7},  // î / Î
    {"&icirc",   0x8C, 0x8C},  // î
    {"&Igrave",  0x8D, 0xDE},  // ì / Ì
    {"&igrave",  0x8D, 0x8D},  // ì
    {"&Iuml",    0x8B, 0xD8},  // ï / Ï
    {"&iuml",    0x8B, 0x8B},  // ï
    {"&middot",  0xFA, 0xFA},  // ·
    {"&Ntilde",  0xA5, 0xA5},  // Ñ
    {"&ntilde",  0xA4, 0xA4},  // ñ
    {"&Oacute",  0xA2, 0xE0},  // ó / Ó
    {"&oacute",  0xA2, 0xA2},  // ó
    {"&Ocirc",   0x93, 0xE2},  // ô / Ô
    {"&ocirc",   0x93, 0x93},  // ô
    {"&Ograve",  0x95, 0xE3},  // ò / Ò
    {"&ograve",  0x95, 0x95},  // ò
    {"&Oslash",  0x4F, 0x9D},  // O / Ø
    {"&oslash",  0xED, 0x9B},  // φ / ø
    {"&Otilde",  0x4F, 0xE5},  // O / Õ
    {"&otilde",  0x6F, 0xE4},  // o / õ
    {"&reg",     0x20, 0xA9},  // space / ®
    {"&szlig",   0xE1, 0xE1},  // ß
    {"&THORN",   0x54, 0xE8},  // T / Þ
    {"&thorn",   0x74, 0xE7},  // t / þ
    {"&Uacute",  0xA3, 0xE9},  // ú / Ú
    {"&uacute",  0xA3, 0xA3},  // ú
    {"&Ucirc",   0x96, 0xEA},  // û / Û
    {"&ucirc",   0x96, 0x96},  // û
    {"&Ugrave",  0x97, 0xEB},  // ù / Ù
    {"&ugrave",  0x97, 0x97},  // ù
    {"&Yacute",  0x59, 0xED},  // Y / Ý
    {"&yacute",  0x79, 0xEC},  // y / ý
    {"&Yuml",    0x98, 0x59},  // ÿ / Y
    {"&yuml",    0x98, 0x98},  // ÿ
    {"&shy",     0xFE, 0xFE},  // ■
    {"&iquest",  0xA8, 0xA8},  // ¿
    {"&plusmn",  0xF1, 0xF1},  // ±
    {"&cent",    0x9B, 0xBD},  // ¢
    {"&pound",   0x9C, 0x9C},  // £
    {"&yen",     0x9D, 0xBE},  // ¥
    {"&brvbar",  0x7C, 0x7C},  // vertical line
    {"&verbar",  0x7C, 0x7C},  // vertical line
    {"&Ccedil",  0x80, 0x80},  // Ç
    {"&ccedil",  0x87, 0x87},  // ç
    {"&dollar",  0x24, 0x24},  // dollar sign
    {"&deg",     0xF8, 0xF8},  // °
    {"&ETH",     0x44, 0xD1},  // D / Ð
    {"&eth",     0xEB, 0xD0},  // δ / ð
    {"&half",    0xAB, 0xAB},  // ½
    {"&frac12",  0xAB, 0xAB},  // ½
    {"&frac14",  0xAC, 0xAC},  // ¼
    {"&iexcl",   0xAD, 0xAD},  // ¡
    {"&colon",   0x3A, 0x3A},  // colon
    {"&comma",   0x2C, 0x2C},  // comma
    {"&commat",  0x40, 0x40},  // commercial at
    {"&equals",  0x3D, 0x3D},  // equals sign
    {"&excl",    0x21, 0x21},  // exclamation mark
    {"&frac34",  0, 0xF3},  // no row / ¾
    {"&hyphen",  0x2D, 0x2D},  // hyphen-minus
    {"&laquo",   0xAE, 0xAE},  // «
    {"&lpar",    0x28, 0x28},  // left parenthesis
    {"&lsqb",    0x5B, 0x5B},  // left square bracket
    {"&mdash",   0xC4, 0xC4},  // ─
    {"&micro",   0xE6, 0xE6},  // µ
    {"&ndash",   0x2D, 0x2D},  // hyphen-minus
    {"&not",     0xAA, 0xAA},  // ¬
    {"&para",    0x14, 0x14},  // ¶
    {"&percnt",  0x25, 0x25},  // percent sign
    {"&period",  0x2E, 0x2E},  // full stop
    {"&plus",    0x2B, 0x2B},  // plus sign
    {"&quest",   0x3F, 0x3F},  // question mark
    {"&raquo",   0xAF, 0xAF},  // »
    {"&rpar",    0x29, 0x29},  // right parenthesis
    {"&rsqb",    0x5D, 0x5D},  // right square bracket
    {"&sect",    0x15, 0x15},  // §
    {"&semi",    0x3B, 0x3B},  // semicolon
    {"&sup1",    0x20, 0xFB},  // space / ¹
    {"&sup2",    0xFD, 0xFD},  // ²
    {"&sup3",    0x20, 0xFC},  // space / ³
    {"&tilde",   0x7E, 0x7E},  // tilde
    {"&trade",   0x20, 0x20},  // space
};

// The hexadecimal tables have no rows for these codes.
constexpr int kDecimalOnlyCodes[] = {147, 148, 150, 151};

using Table = std::array<EntityRow, kEntityTableCapacity>;

// The texts of the numeric references, "&#233" and "&#XE9", by code.
struct NumericTexts {
  char decimal[256][8];
  char hex[256][8];
};

constexpr void write_number(char* text, int code, int base) {
  int digits = 1;
  for (int rest = code; rest >= base; rest /= base) ++digits;
  text[digits] = '\0';
  for (; digits > 0; code /= base) text[--digits] = "0123456789ABCDEF"[code % base];
}

constexpr NumericTexts make_numeric_texts() {
  NumericTexts texts{};
  for (int code = 0; code < 256; ++code) {
    texts.decimal[code][0] = texts.hex[code][0] = '&';
    texts.decimal[code][1] = texts.hex[code][1] = '#';
    texts.hex[code][2] = 'X';
    write_number(texts.decimal[code] + 2, code, 10);
    write_number(texts.hex[code] + 3, code, 16);
  }
  return texts;
}

constexpr NumericTexts kNumericTexts = make_numeric_texts();

constexpr Table make_named_table(TablePage page) {
  Table table{};
  size_t n = 0;
  for (const NamedEntity& e : kNamed) {
    unsigned char byte = page == TablePage::k850 ? e.cp850 : e.cp437;
    if (byte != 0) table[n++] = {e.text, byte};
  }
  return table;
}

constexpr Table make_numeric_table(bool hex, TablePage page) {
  Table table{};
  size_t n = 0;
  auto add = [&](int code, int byte) {
    if (hex)
      for (int skip : kDecimalOnlyCodes)
        if (code == skip) return;
    table[n++] = {hex ? kNumericTexts.hex[code] : kNumericTexts.decimal[code], byte};
  };
  for (int code = 0; code < 128; ++code)
    if (gives_own_byte(code)) add(code, code);
  for (const DecimalRow& row : kUpperDecimalRows) add(row.code, row.byte(page));
  return table;
}

constexpr Table kNamed437 = make_named_table(TablePage::k437);
constexpr Table kDecimal437 = make_numeric_table(false, TablePage::k437);
constexpr Table kHex437 = make_numeric_table(true, TablePage::k437);
constexpr Table kNamed850 = make_named_table(TablePage::k850);
constexpr Table kDecimal850 = make_numeric_table(false, TablePage::k850);
constexpr Table kHex850 = make_numeric_table(true, TablePage::k850);

constexpr size_t row_count(const EntityRow* table) {
  size_t n = 0;
  while (table[n].text != nullptr) ++n;
  return n;
}

// Searching 200 rows one after another per reference is slow on pages full
// of references; each table gets an index.
constexpr EntityIndex index_of(const EntityRow* table) {
  // The last row is always null: a table never fills the capacity.
  if (row_count(table) >= kEntityTableCapacity) throw "entity table too long";
  return make_text_index<kEntityTableCapacity, kEntityIndexGroups>(table, row_count(table));
}

}  // namespace

// The tables are arrays of the product's interface, so their rows are listed
// out of the generated ones element by element.
#define ZEB_ROWS_4(t, i) t[i], t[i + 1], t[i + 2], t[i + 3]
#define ZEB_ROWS_16(t, i) ZEB_ROWS_4(t, i), ZEB_ROWS_4(t, i + 4), ZEB_ROWS_4(t, i + 8), ZEB_ROWS_4(t, i + 12)
#define ZEB_ROWS_64(t, i) ZEB_ROWS_16(t, i), ZEB_ROWS_16(t, i + 16), ZEB_ROWS_16(t, i + 32), ZEB_ROWS_16(t, i + 48)
#define ZEB_ROWS_256(t) ZEB_ROWS_64(t, 0), ZEB_ROWS_64(t, 64), ZEB_ROWS_64(t, 128), ZEB_ROWS_64(t, 192)
static_assert(kEntityTableCapacity == 256, "ZEB_ROWS_256 lists every row");

constexpr EntityRow named_table_437[kEntityTableCapacity] = {ZEB_ROWS_256(kNamed437)};
constexpr EntityRow decimal_table_437[kEntityTableCapacity] = {ZEB_ROWS_256(kDecimal437)};
constexpr EntityRow hex_table_437[kEntityTableCapacity] = {ZEB_ROWS_256(kHex437)};
constexpr EntityRow named_table_850[kEntityTableCapacity] = {ZEB_ROWS_256(kNamed850)};
constexpr EntityRow decimal_table_850[kEntityTableCapacity] = {ZEB_ROWS_256(kDecimal850)};
constexpr EntityRow hex_table_850[kEntityTableCapacity] = {ZEB_ROWS_256(kHex850)};

#undef ZEB_ROWS_256
#undef ZEB_ROWS_64
#undef ZEB_ROWS_16
#undef ZEB_ROWS_4

// One constant each: the compiler's limit on what a constant expression
// may cost then holds for one index, not for all six together.
constexpr EntityIndex named_index_437 = index_of(named_table_437);
constexpr EntityIndex decimal_index_437 = index_of(decimal_table_437);
constexpr EntityIndex hex_index_437 = index_of(hex_table_437);
constexpr EntityIndex named_index_850 = index_of(named_table_850);
constexpr EntityIndex decimal_index_850 = index_of(decimal_table_850);
constexpr EntityIndex hex_index_850 = index_of(hex_table_850);

int find_entity(const EntityRow* table, const char* text) {
  for (const EntityIndex* index : {&named_index_437, &decimal_index_437, &hex_index_437, &named_index_850,
                                   &decimal_index_850, &hex_index_850}) {
    if (index->table != table) continue;
    size_t length = 0;  // up to one byte more than the longest row
    while (length <= index->longest && text[length] != '\0') ++length;
    if (length > index->longest) return -1;
    // The search reads a fixed number of bytes; the caller's text may be
    // shorter.
    PaddedArray<kIndexedText> padded = {};
    std::memcpy(padded.bytes, text, length);
    return find_entity_bytes(*index, padded.view(length));
  }
  return -1;
}
