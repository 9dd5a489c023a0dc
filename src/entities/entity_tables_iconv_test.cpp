// Every row of the entity tables against an independent source: glibc's
// iconv, which converts Unicode to code pages 437 and 850. A row gives
// iconv's byte for the sign it names, or it is listed below as a deliberate
// difference: a substitute where the code page lacks the sign (the letter
// in the other case or without its mark, a sign of similar shape, a space),
// or a sign that iconv maps elsewhere.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "entities/entity_tables.h"

namespace {

// Code point of each name that the named tables hold.
const std::map<std::string, uint32_t> kNames = {
    {"tab", 0x09},     {"TAB", 0x09},     {"amp", 0x26},     {"AMP", 0x26},     {"apos", 0x27},
    {"lt", 0x3C},      {"LT", 0x3C},      {"gt", 0x3E},      {"GT", 0x3E},      {"ast", 0x2A},
    {"copy", 0xA9},    {"COPY", 0xA9},    {"emsp", 0x2003},  {"ensp", 0x2002},  {"nbsp", 0xA0},
    {"quot", 0x22},    {"QUOT", 0x22},    {"ouml", 0xF6},    {"Ouml", 0xD6},    {"uuml", 0xFC},
    {"Uuml", 0xDC},    {"auml", 0xE4},    {"Auml", 0xC4},    {"agrave", 0xE0},  {"Agrave", 0xC0},
    {"aacute", 0xE1},  {"Aacute", 0xC1},  {"AElig", 0xC6},   {"aelig", 0xE6},   {"Acirc", 0xC2},
    {"acirc", 0xE2},   {"Aring", 0xC5},   {"aring", 0xE5},   {"Atilde", 0xC3},  {"atilde", 0xE3},
    {"Ecirc", 0xCA},   {"ecirc", 0xEA},   {"eacute", 0xE9},  {"Eacute", 0xC9},  {"Egrave", 0xC8},
    {"egrave", 0xE8},  {"euml", 0xEB},    {"Euml", 0xCB},    {"Iacute", 0xCD},  {"iacute", 0xED},
    {"Icirc", 0xCE},   {"icirc", 0xEE},   {"Igrave", 0xCC},  {"igrave", 0xEC},  {"Iuml", 0xCF},
    {"iuml", 0xEF},    {"middot", 0xB7},  {"Ntilde", 0xD1},  {"ntilde", 0xF1},  {"Oacute", 0xD3},
    {"oacute", 0xF3},  {"Ocirc", 0xD4},   {"ocirc", 0xF4},   {"Ograve", 0xD2},  {"ograve", 0xF2},
    {"Oslash", 0xD8},  {"oslash", 0xF8},  {"Otilde", 0xD5},  {"otilde", 0xF5},  {"reg", 0xAE},
    {"szlig", 0xDF},   {"THORN", 0xDE},   {"thorn", 0xFE},   {"Uacute", 0xDA},  {"uacute", 0xFA},
    {"Ucirc", 0xDB},   {"ucirc", 0xFB},   {"Ugrave", 0xD9},  {"ugrave", 0xF9},  {"Yacute", 0xDD},
    {"yacute", 0xFD},  {"Yuml", 0x178},   {"yuml", 0xFF},    {"shy", 0xAD},     {"iquest", 0xBF},
    {"plusmn", 0xB1},  {"cent", 0xA2},    {"pound", 0xA3},   {"yen", 0xA5},     {"brvbar", 0xA6},
    {"verbar", 0x7C},  {"Ccedil", 0xC7},  {"ccedil", 0xE7},  {"dollar", 0x24},  {"deg", 0xB0},
    {"ETH", 0xD0},     {"eth", 0xF0},     {"half", 0xBD},    {"frac12", 0xBD},  {"frac14", 0xBC},
    {"frac34", 0xBE},  {"iexcl", 0xA1},   {"colon", 0x3A},   {"comma", 0x2C},   {"commat", 0x40},
    {"equals", 0x3D},  {"excl", 0x21},    {"hyphen", 0x2010}, {"laquo", 0xAB},  {"lpar", 0x28},
    {"lsqb", 0x5B},    {"mdash", 0x2014}, {"micro", 0xB5},   {"ndash", 0x2013}, {"not", 0xAC},
    {"para", 0xB6},    {"percnt", 0x25},  {"period", 0x2E},  {"plus", 0x2B},    {"quest", 0x3F},
    {"raquo", 0xBB},   {"rpar", 0x29},    {"rsqb", 0x5D},    {"sect", 0xA7},    {"semi", 0x3B},
    {"sup1", 0xB9},    {"sup2", 0xB2},    {"sup3", 0xB3},    {"tilde", 0x2DC},  {"trade", 0x2122},
};

// The numeric codes 146 to 151 are read as Windows-1252: quotation marks,
// bullet and dashes.
uint32_t code_point_of_number(uint32_t n) {
  // Codes 160 to 255 are the same in Windows-1252 and in Unicode, and the ASCII codes are too, so
  // they fall through to the default. The other codes between 127 and 159 have no numeric row and
  // do not arrive here from the tables.
  switch (n) {
    case 146: return 0x2019;
    case 147: return 0x201C;
    case 148: return 0x201D;
    case 149: return 0x2022;
    case 150: return 0x2013;
    case 151: return 0x2014;
    default: return n;
  }
}

// iconv's byte for a code point in `charset`, or -1 when it has none.
int iconv_byte(const char* charset, uint32_t code_point) {
  // iconv_open takes the target charset first, then the source. Naming the byte order in UTF-32LE
  // keeps iconv from looking for a byte order mark.
  iconv_t cd = iconv_open(charset, "UTF-32LE");
  // A failed iconv_open gives -1 cast to iconv_t, not null. The recorded failure matters: with -1
  // as the result alone, rows listed as differences would still pass.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv cannot convert to " << charset;
    return -1;
  }
  // The shifts lay out the bytes in little-endian order whatever the host's order is: 0x2019
  // becomes 19 20 00 00.
  unsigned char in[4] = {static_cast<unsigned char>(code_point), static_cast<unsigned char>(code_point >> 8),
                         static_cast<unsigned char>(code_point >> 16), static_cast<unsigned char>(code_point >> 24)};
  char out[8];
  char* in_p = reinterpret_cast<char*>(in);
  char* out_p = out;
  size_t in_left = 4, out_left = sizeof out;
  // iconv moves in_p and out_p forward as it converts, so out_p - out is afterwards the number of
  // bytes written.
  size_t rc = iconv(cd, &in_p, &in_left, &out_p, &out_left);
  iconv_close(cd);
  // A sign that the charset lacks makes iconv fail, since no transliteration was asked for. Output
  // of any length but one byte counts as no byte too.
  if (rc == static_cast<size_t>(-1) || out_p - out != 1) return -1;
  // Without the cast, bytes from 0x80 up would turn negative where char is signed, and 0x82 would
  // not equal a row's 130.
  return static_cast<unsigned char>(out[0]);
}

// The code point that a row's text stands for.
uint32_t code_point_of(const char* text, bool* known) {
  *known = true;
  // The byte after '&' tells numeric references from names.
  if (text[1] == '#') {
    bool hex = text[2] == 'X' || text[2] == 'x';
    // Parsing starts behind "&#" or "&#X": "&#X92" is read from index 3 in base 16 as 146, which
    // code_point_of_number turns into 0x2019.
    return code_point_of_number(static_cast<uint32_t>(std::strtoul(text + (hex ? 3 : 2), nullptr, hex ? 16 : 10)));
  }
  // The keys of kNames have no '&', so "&amp" is looked up as "amp". Case counts: "Ouml" and
  // "ouml" are two entries.
  auto it = kNames.find(text + 1);
  if (it == kNames.end()) {
    *known = false;
    // The 0 is only a filler; the caller has to look at *known before it uses the result.
    return 0;
  }
  return it->second;
}

// One deliberate difference. The text must be spelled exactly as in the row, '&' included, because
// it is matched as a string.
struct Difference {
  const char* text;
  int byte;  // what the table gives instead of iconv's byte
};

// Holds every row of one table against iconv. An unlisted row must give iconv's byte; a listed one
// must give the listed byte and must differ from iconv; and each listed text must have been met as
// a row. A list can therefore neither miss a difference nor keep one that no longer exists.
// Example: "&copy" for code page 437 gives 0x20 while iconv has no byte for U+00A9, so it must be
// listed.
void check_table(const char* title, const EntityRow* table, const char* charset,
                 std::initializer_list<Difference> differences) {
  // Keyed by std::string, so that texts match by content and not by pointer. Of a text listed
  // twice, the last byte would count.
  std::map<std::string, int> listed;
  for (const Difference& d : differences) listed[d.text] = d.byte;
  std::set<std::string> used;
  for (const EntityRow* row = table; row->text; ++row) {
    bool known;
    uint32_t cp = code_point_of(row->text, &known);
    if (!known) {
      // The row is skipped without being marked as used, so a listed difference for it is reported
      // again at the end.
      ADD_FAILURE() << title << ": no code point for " << row->text;
      continue;
    }
    int want = iconv_byte(charset, cp);
    auto it = listed.find(row->text);
    if (it != listed.end()) {
      used.insert(row->text);
      // A want of -1 passes here, since the bytes of rows are positive: the sign is then missing
      // from the code page and the row holds a substitute.
      EXPECT_NE(want, row->byte) << title << ": " << row->text << " is listed as a difference but agrees with iconv";
      EXPECT_EQ(row->byte, it->second) << title << ": " << row->text;
    } else {
      // Shows the row in the form that the lists below use, with iconv's byte in decimal, or -1.
      char shown[64];
      std::snprintf(shown, sizeof shown, "{\"%s\", 0x%02X}, iconv %d", row->text, row->byte, want);
      EXPECT_EQ(row->byte, want) << title << ": " << row->text << " (U+" << std::hex << cp << ") " << shown;
    }
  }
  // Finds listed texts that no row has, such as a misspelled name or one whose row is gone.
  for (const auto& [text, byte] : listed)
    EXPECT_TRUE(used.count(text)) << title << ": difference " << text << " has no row";
}

// "&frac34" is not listed although the code page lacks the sign: this table has no row for it, and
// the entry would fail as unused.
TEST(EntityTablesAgainstIconv, NamedTable437) {
  check_table("named 437", named_table_437, "CP437", {
      {"&copy", 0x20}, {"&COPY", 0x20}, {"&emsp", 0x20}, {"&ensp", 0x20}, {"&nbsp", 0x20},
      {"&Agrave", 0x85}, {"&Aacute", 0xA0}, {"&Acirc", 0x83}, {"&Atilde", 0x41},
      {"&atilde", 0x61}, {"&Ecirc", 0x88}, {"&Egrave", 0x8A}, {"&Euml", 0x89}, {"&Iacute", 0xA1},
      {"&Icirc", 0x8C}, {"&Igrave", 0x8D}, {"&Iuml", 0x8B}, {"&Oacute", 0xA2}, {"&Ocirc", 0x93},
      {"&Ograve", 0x95}, {"&Oslash", 0x4F}, {"&oslash", 0xED}, {"&Otilde", 0x4F},
      {"&otilde", 0x6F}, {"&reg", 0x20}, {"&THORN", 0x54}, {"&thorn", 0x74}, {"&Uacute", 0xA3},
      {"&Ucirc", 0x96}, {"&Ugrave", 0x97}, {"&Yacute", 0x59}, {"&yacute", 0x79}, {"&Yuml", 0x98},
      {"&shy", 0xFE}, {"&brvbar", 0x7C}, {"&ETH", 0x44}, {"&eth", 0xEB}, {"&hyphen", 0x2D},
      {"&mdash", 0xC4}, {"&ndash", 0x2D}, {"&para", 0x14}, {"&sect", 0x15}, {"&sup1", 0x20},
      {"&sup3", 0x20}, {"&tilde", 0x7E}, {"&trade", 0x20},
  });
}

// Numbers and names of one sign may have different substitutes, so this list cannot be derived
// from the named one: "&#173" gives 0x2D but "&shy" 0xFE, and "&#222" gives 0x20 but "&THORN"
// 0x54.
TEST(EntityTablesAgainstIconv, DecimalTable437) {
  check_table("decimal 437", decimal_table_437, "CP437", {
      {"&#146", 0x27}, {"&#147", 0x22}, {"&#148", 0x22}, {"&#149", 0xFE}, {"&#150", 0x2D},
      {"&#151", 0xC4}, {"&#160", 0x20}, {"&#164", 0x20}, {"&#166", 0x7C}, {"&#167", 0x15},
      {"&#168", 0x20}, {"&#169", 0x20}, {"&#173", 0x2D}, {"&#174", 0x20}, {"&#175", 0x20},
      {"&#179", 0x20}, {"&#180", 0x27}, {"&#182", 0x14}, {"&#184", 0x20}, {"&#185", 0x20},
      {"&#190", 0x20}, {"&#192", 0x85}, {"&#193", 0xA0}, {"&#194", 0x83}, {"&#195", 0x41},
      {"&#200", 0x8A}, {"&#202", 0x88}, {"&#203", 0x89}, {"&#204", 0x8D}, {"&#205", 0xA1},
      {"&#206", 0x8C}, {"&#207", 0x8B}, {"&#208", 0x44}, {"&#210", 0x95}, {"&#211", 0xA2},
      {"&#212", 0x93}, {"&#213", 0x4F}, {"&#215", 0x78}, {"&#216", 0x4F}, {"&#217", 0x97},
      {"&#218", 0xA3}, {"&#219", 0x96}, {"&#221", 0x59}, {"&#222", 0x20}, {"&#227", 0x61},
      {"&#240", 0xEB}, {"&#245", 0x6F}, {"&#248", 0xED}, {"&#253", 0x79}, {"&#254", 0x20},
  });
}

// The same differences as in the decimal table, in upper-case hexadecimal, without 147, 148, 150
// and 151, which have no row here. A change to a substitute has to be made in both lists: 208 is
// "&#208" there and "&#XD0" here, each with 0x44.
TEST(EntityTablesAgainstIconv, HexTable437) {
  check_table("hex 437", hex_table_437, "CP437", {
      {"&#X92", 0x27}, {"&#X95", 0xFE}, {"&#XA0", 0x20}, {"&#XA4", 0x20}, {"&#XA6", 0x7C},
      {"&#XA7", 0x15}, {"&#XA8", 0x20}, {"&#XA9", 0x20}, {"&#XAD", 0x2D}, {"&#XAE", 0x20},
      {"&#XAF", 0x20}, {"&#XB3", 0x20}, {"&#XB4", 0x27}, {"&#XB6", 0x14}, {"&#XB8", 0x20},
      {"&#XB9", 0x20}, {"&#XBE", 0x20}, {"&#XC0", 0x85}, {"&#XC1", 0xA0}, {"&#XC2", 0x83},
      {"&#XC3", 0x41}, {"&#XC8", 0x8A}, {"&#XCA", 0x88}, {"&#XCB", 0x89}, {"&#XCC", 0x8D},
      {"&#XCD", 0xA1}, {"&#XCE", 0x8C}, {"&#XCF", 0x8B}, {"&#XD0", 0x44}, {"&#XD2", 0x95},
      {"&#XD3", 0xA2}, {"&#XD4", 0x93}, {"&#XD5", 0x4F}, {"&#XD7", 0x78}, {"&#XD8", 0x4F},
      {"&#XD9", 0x97}, {"&#XDA", 0xA3}, {"&#XDB", 0x96}, {"&#XDD", 0x59}, {"&#XDE", 0x20},
      {"&#XE3", 0x61}, {"&#XF0", 0xEB}, {"&#XF5", 0x6F}, {"&#XF8", 0xED}, {"&#XFD", 0x79},
      {"&#XFE", 0x20},
  });
}

// Much shorter than the list for 437, because code page 850 has the accented capitals: "&Agrave"
// gives 0xB7 as iconv does, and listing it would fail. "&Yuml" is the one letter left with a
// substitute.
TEST(EntityTablesAgainstIconv, NamedTable850) {
  check_table("named 850", named_table_850, "IBM850", {
      {"&emsp", 0x20}, {"&ensp", 0x20}, {"&nbsp", 0x20}, {"&Yuml", 0x59}, {"&shy", 0xFE},
      {"&brvbar", 0x7C}, {"&hyphen", 0x2D}, {"&mdash", 0xC4}, {"&ndash", 0x2D}, {"&para", 0x14},
      {"&sect", 0x15}, {"&tilde", 0x7E}, {"&trade", 0x20},
  });
}

// "&#166" is absent because its byte 0xDD agrees with iconv, whereas the name "&brvbar" gives 0x7C
// and is listed for the named table.
TEST(EntityTablesAgainstIconv, DecimalTable850) {
  check_table("decimal 850", decimal_table_850, "IBM850", {
      {"&#146", 0x27}, {"&#147", 0x22}, {"&#148", 0x22}, {"&#149", 0xFE}, {"&#150", 0x2D},
      {"&#151", 0xC4}, {"&#160", 0x20}, {"&#167", 0x15}, {"&#173", 0x2D}, {"&#182", 0x14},
      {"&#184", 0x20},
  });
}

// The decimal list for 850 without the four codes that have no hexadecimal row.
TEST(EntityTablesAgainstIconv, HexTable850) {
  check_table("hex 850", hex_table_850, "IBM850", {
      {"&#X92", 0x27}, {"&#X95", 0xFE}, {"&#XA0", 0x20}, {"&#XA7", 0x15}, {"&#XAD", 0x2D},
      {"&#XB6", 0x14}, {"&#XB8", 0x20},
  });
}

}  // namespace
