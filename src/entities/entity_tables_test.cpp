/*
 * Checks the contents of the six entity tables and the two searches over them, find_entity and
 * find_entity_bytes. The expected values are written out here or worked out from ranges of codes,
 * independently of the code that makes the tables. Some tests walk the rows directly, which relies
 * on the null row at the end of each table; others ask the searches for single texts. The last
 * part compares both searches with a plain walk. The tests share only constant data and can run in
 * any order.
 */
#include "entities/entity_tables.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "bytes/padded_copy.h"

namespace {

// A table together with the index that must belong to it; the name only serves the failure
// messages.
struct NamedTable {
  const char* name;
  const EntityRow* rows;
  const EntityIndex* index;
};

// A table paired with the wrong index here fails the comparison of rows with index->table in the
// indexed search test.
const NamedTable kAllTables[] = {
    {"named_table_437", named_table_437, &named_index_437},
    {"decimal_table_437", decimal_table_437, &decimal_index_437},
    {"hex_table_437", hex_table_437, &hex_index_437},
    {"named_table_850", named_table_850, &named_index_850},
    {"decimal_table_850", decimal_table_850, &decimal_index_850},
    {"hex_table_850", hex_table_850, &hex_index_850},
};

// Counts up to the first null text and leaves that row out. A null row in the middle of a table
// would hide all rows behind it, which the fixed counts in RowCounts would show.
int row_count(const EntityRow* table) {
  int n = 0;
  while (table[n].text != nullptr) ++n;
  return n;
}

// The codes that have numeric rows; the hexadecimal tables lack 147, 148,
// 150 and 151.
bool has_decimal_row(int code) {
  // These ranges hold 2 + 95 + 6 + 96 = 199 codes, the row count of the decimal tables. Code 127
  // is outside, and so is 13, although 9 and 10 are in.
  return code == 9 || code == 10 || (code >= 32 && code <= 126) ||
         (code >= 146 && code <= 151) || (code >= 160 && code <= 255);
}

// Four codes fewer than the decimal tables: 199 - 4 = 195.
bool has_hex_row(int code) {
  return has_decimal_row(code) && code != 147 && code != 148 && code != 150 &&
         code != 151;
}

// std::to_string writes no leading zeros, which is the form of the rows.
std::string decimal_text(int code) { return "&#" + std::to_string(code); }

std::string hex_text(int code) {
  char text[16];
  // %X gives upper-case digits without padding, as the rows have them: 9 becomes "&#X9" and 233
  // becomes "&#XE9".
  std::snprintf(text, sizeof text, "&#X%X", code);
  return text;
}

// The named tables differ by one row, "&frac34". A name dropped from both of them would pass the
// comparison of the two tables further down; the fixed counts notice it.
TEST(EntityTables, RowCounts) {
  EXPECT_EQ(124, row_count(named_table_437));
  EXPECT_EQ(125, row_count(named_table_850));
  EXPECT_EQ(199, row_count(decimal_table_437));
  EXPECT_EQ(199, row_count(decimal_table_850));
  EXPECT_EQ(195, row_count(hex_table_437));
  EXPECT_EQ(195, row_count(hex_table_850));
}

// Checks the promises that EntityRow makes about text and byte, and that no text occurs twice
// within a table.
TEST(EntityTables, RowsAreWellFormedAndUnique) {
  for (const NamedTable& table : kAllTables) {
    std::set<std::string> seen;
    for (const EntityRow* row = table.rows; row->text != nullptr; ++row) {
      // Adds the table and the row to every failure reported inside the loop body.
      SCOPED_TRACE(std::string(table.name) + " " + row->text);
      size_t len = std::strlen(row->text);
      EXPECT_GE(len, 2u);
      // The longest names, such as "&Agrave", reach the 7 bytes exactly.
      EXPECT_LE(len, 7u);
      EXPECT_EQ('&', row->text[0]);
      EXPECT_EQ(nullptr, std::strchr(row->text, ';'));
      // A byte of 0 marks a missing row in the list of names, and -1 is the answer for no match,
      // so neither may appear as a row's byte.
      EXPECT_GE(row->byte, 1);
      EXPECT_LE(row->byte, 255);
      // The second member is false when the text was already in the set. As the first matching row
      // wins, a repeated one could not be found.
      EXPECT_TRUE(seen.insert(row->text).second) << "repeated text";
    }
  }
}

// The decimal tables hold exactly the expected codes, written without
// leading zeros, and so do the hexadecimal tables in upper-case digits.
TEST(EntityTables, NumericTablesHoldExactlyTheExpectedCodes) {
  // Page 0 is code page 437 and page 1 is 850, in both arrays.
  const EntityRow* decimal[] = {decimal_table_437, decimal_table_850};
  const EntityRow* hex[] = {hex_table_437, hex_table_850};
  for (int page = 0; page < 2; ++page) {
    std::set<std::string> expected_decimal, expected_hex, found_decimal,
        found_hex;
    // The loop runs past 255 so that the expected sets come from the two predicates alone, not
    // from where the loop ends.
    for (int code = 0; code <= 300; ++code) {
      if (has_decimal_row(code)) expected_decimal.insert(decimal_text(code));
      if (has_hex_row(code)) expected_hex.insert(hex_text(code));
    }
    for (const EntityRow* row = decimal[page]; row->text; ++row) {
      found_decimal.insert(row->text);
    }
    for (const EntityRow* row = hex[page]; row->text; ++row) {
      found_hex.insert(row->text);
    }
    // Equal sets mean that no code is missing and none is extra. A set hides repeated rows; those
    // are caught in RowsAreWellFormedAndUnique.
    EXPECT_EQ(expected_decimal, found_decimal) << "page " << page;
    EXPECT_EQ(expected_hex, found_hex) << "page " << page;
  }
}

TEST(EntityTables, DecimalAndHexRowsOfACodeAgree) {
  const EntityRow* decimal[] = {decimal_table_437, decimal_table_850};
  const EntityRow* hex[] = {hex_table_437, hex_table_850};
  for (int page = 0; page < 2; ++page) {
    for (int code = 0; code <= 255; ++code) {
      // Code 147, for example, has a decimal row but no hexadecimal one, so the two answers would
      // rightly differ.
      if (!has_hex_row(code)) continue;
      // Two answers of -1 would agree as well; that the rows exist is what the test before this
      // one establishes.
      EXPECT_EQ(find_entity(decimal[page], decimal_text(code).c_str()),
                find_entity(hex[page], hex_text(code).c_str()))
          << "page " << page << " code " << code;
    }
  }
}

TEST(EntityTables, AsciiCodesGiveTheirOwnByte) {
  const EntityRow* tables[] = {decimal_table_437, hex_table_437,
                               decimal_table_850, hex_table_850};
  for (const EntityRow* table : tables) {
    // The table's address decides the spelling: code 65 is asked as "&#41" in hexadecimal with its
    // X, and as "&#65" in decimal.
    const bool is_hex = table == hex_table_437 || table == hex_table_850;
    for (int code = 0; code <= 126; ++code) {
      // Leaves 9, 10 and 32 to 126, the ASCII codes that have rows.
      if (!has_decimal_row(code)) continue;
      std::string text = is_hex ? hex_text(code) : decimal_text(code);
      EXPECT_EQ(code, find_entity(table, text.c_str())) << text;
    }
  }
}

TEST(EntityTables, NamedTablesDifferOnlyInFrac34) {
  std::set<std::string> names_437, names_850;
  for (const EntityRow* row = named_table_437; row->text; ++row) {
    names_437.insert(row->text);
  }
  for (const EntityRow* row = named_table_850; row->text; ++row) {
    names_850.insert(row->text);
  }
  // With the one expected difference added, the sets must be equal. Adding a text that is already
  // there changes nothing, so the search below is needed to show that the 437 table really lacks
  // it.
  names_437.insert("&frac34");
  EXPECT_EQ(names_437, names_850);
  EXPECT_EQ(-1, find_entity(named_table_437, "&frac34"));
  // Walking the 850 table is enough, since its names include those of the 437 table. Digits are
  // allowed because of names such as "&frac12" and "&sup1".
  for (const EntityRow* row = named_table_850; row->text; ++row) {
    for (const char* p = row->text + 1; *p; ++p) {
      bool ascii_alnum = (*p >= '0' && *p <= '9') || (*p >= 'A' && *p <= 'Z') ||
                         (*p >= 'a' && *p <= 'z');
      EXPECT_TRUE(ascii_alnum) << row->text;
    }
  }
}

// The -1 for a missing row is also what find_entity returns, so present and absent texts go
// through the same comparison.
struct SampleRow {
  const char* text;
  int byte_437;  // -1: no row
  int byte_850;
};

// Many samples have different bytes for the two code pages, which shows up tables that were
// swapped. "&Yuml" is a case where 850 has the plain letter, 0x59, and 437 the accented one, 0x98.
const SampleRow kNamedSamples[] = {
    {"&tab", 0x09, 0x09},     {"&TAB", 0x09, 0x09},
    {"&amp", 0x26, 0x26},     {"&AMP", 0x26, 0x26},
    {"&apos", 0x27, 0x27},    {"&LT", 0x3C, 0x3C},
    {"&gt", 0x3E, 0x3E},      {"&copy", 0x20, 0xB8},
    {"&COPY", 0x20, 0xB8},    {"&nbsp", 0x20, 0x20},
    {"&QUOT", 0x22, 0x22},    {"&Ouml", 0x99, 0x99},
    {"&uuml", 0x81, 0x81},    {"&agrave", 0x85, 0x85},
    {"&Agrave", 0x85, 0xB7},  {"&Aacute", 0xA0, 0xB5},
    {"&AElig", 0x92, 0x92},   {"&aelig", 0x91, 0x91},
    {"&Atilde", 0x41, 0xC7},  {"&atilde", 0x61, 0xC6},
    {"&Egrave", 0x8A, 0xD4},  {"&Euml", 0x89, 0xD3},
    {"&Igrave", 0x8D, 0xDE},  {"&middot", 0xFA, 0xFA},
    {"&Ntilde", 0xA5, 0xA5},  {"&Oslash", 0x4F, 0x9D},
    {"&oslash", 0xED, 0x9B},  {"&otilde", 0x6F, 0xE4},
    {"&reg", 0x20, 0xA9},     {"&szlig", 0xE1, 0xE1},
    {"&THORN", 0x54, 0xE8},   {"&thorn", 0x74, 0xE7},
    {"&Yacute", 0x59, 0xED},  {"&yacute", 0x79, 0xEC},
    {"&Yuml", 0x98, 0x59},    {"&yuml", 0x98, 0x98},
    {"&shy", 0xFE, 0xFE},     {"&iquest", 0xA8, 0xA8},
    {"&cent", 0x9B, 0xBD},    {"&yen", 0x9D, 0xBE},
    {"&brvbar", 0x7C, 0x7C},  {"&ETH", 0x44, 0xD1},
    {"&eth", 0xEB, 0xD0},     {"&half", 0xAB, 0xAB},
    {"&frac14", 0xAC, 0xAC},  {"&frac34", -1, 0xF3},
    {"&iexcl", 0xAD, 0xAD},   {"&commat", 0x40, 0x40},
    {"&mdash", 0xC4, 0xC4},   {"&ndash", 0x2D, 0x2D},
    {"&para", 0x14, 0x14},    {"&sect", 0x15, 0x15},
    {"&sup1", 0x20, 0xFB},    {"&sup3", 0x20, 0xFC},
    {"&tilde", 0x7E, 0x7E},   {"&trade", 0x20, 0x20},
    // Case matters and only whole texts match.
    {"&Amp", -1, -1},         {"&NBSP", -1, -1},
    {"&am", -1, -1},          {"&ampx", -1, -1},
    {"&", -1, -1},            {"&#65", -1, -1},
};

TEST(EntityTables, NamedSamples) {
  for (const SampleRow& row : kNamedSamples) {
    EXPECT_EQ(row.byte_437, find_entity(named_table_437, row.text)) << row.text;
    EXPECT_EQ(row.byte_850, find_entity(named_table_850, row.text)) << row.text;
  }
}

// Only the decimal form is tested with these; DecimalAndHexRowsOfACodeAgree carries the result
// over to the hexadecimal tables, except for the four codes without a row there.
struct NumericSample {
  int code;
  int byte_437;
  int byte_850;
};

// Starts at 146 because the lower codes give their own byte and have a test of their own. Each
// code here has a row in both tables, so no -1 occurs.
const NumericSample kNumericSamples[] = {
    {146, 0x27, 0x27}, {147, 0x22, 0x22}, {148, 0x22, 0x22},
    {149, 0xFE, 0xFE}, {150, 0x2D, 0x2D}, {151, 0xC4, 0xC4},
    {160, 0x20, 0x20}, {161, 0xAD, 0xAD}, {162, 0x9B, 0xBD},
    {164, 0x20, 0xCF}, {165, 0x9D, 0xBE}, {166, 0x7C, 0xDD},
    {167, 0x15, 0x15}, {169, 0x20, 0xB8}, {173, 0x2D, 0x2D},
    {175, 0x20, 0xEE}, {180, 0x27, 0xEF}, {182, 0x14, 0x14},
    {184, 0x20, 0x20}, {185, 0x20, 0xFB}, {190, 0x20, 0xF3},
    {191, 0xA8, 0xA8}, {192, 0x85, 0xB7}, {195, 0x41, 0xC7},
    {199, 0x80, 0x80}, {204, 0x8D, 0xDE}, {208, 0x44, 0xD1},
    {213, 0x4F, 0xE5}, {215, 0x78, 0x9E}, {216, 0x4F, 0x9D},
    {221, 0x59, 0xED}, {222, 0x20, 0xE8}, {223, 0xE1, 0xE1},
    {227, 0x61, 0xC6}, {233, 0x82, 0x82}, {240, 0xEB, 0xD0},
    {245, 0x6F, 0xE4}, {247, 0xF6, 0xF6}, {248, 0xED, 0x9B},
    {253, 0x79, 0xEC}, {254, 0x20, 0xE7}, {255, 0x98, 0x98},
};

TEST(EntityTables, NumericSamples) {
  for (const NumericSample& s : kNumericSamples) {
    std::string text = decimal_text(s.code);
    EXPECT_EQ(s.byte_437, find_entity(decimal_table_437, text.c_str())) << text;
    EXPECT_EQ(s.byte_850, find_entity(decimal_table_850, text.c_str())) << text;
  }
}

TEST(EntityTables, NoNumericRowOutsideTheCoveredCodes) {
  // Uncovered codes, and texts in a form the pass never stores.
  const char* absent_decimal[] = {"&#0",   "&#8",   "&#13",  "&#127",
                                  "&#145", "&#152", "&#159", "&#256",
                                  "&#8212", "&#065", "&#65 ", "&#"};
  // "&#X93" stands for 147, present in decimal only. The lower-case forms "&#xE9" and "&#Xe9" show
  // that the search does not fold case: a caller must bring a reference into the stored form
  // first, also dropping leading zeros as in "&#X0E9".
  const char* absent_hex[] = {"&#X0",  "&#X8",  "&#XD",    "&#X7F",
                              "&#X93", "&#X94", "&#X96",   "&#X97",
                              "&#X100", "&#X2014", "&#XE9 ", "&#xE9",
                              "&#Xe9", "&#X0E9", "&#X"};
  // One list serves both code pages, since their tables cover the same codes.
  for (const EntityRow* table : {decimal_table_437, decimal_table_850}) {
    for (const char* text : absent_decimal) {
      EXPECT_EQ(-1, find_entity(table, text)) << text;
    }
  }
  for (const EntityRow* table : {hex_table_437, hex_table_850}) {
    for (const char* text : absent_hex) {
      EXPECT_EQ(-1, find_entity(table, text)) << text;
    }
  }
}

// Each table is searched through its index; the answers must be those of a
// plain walk through every row, for texts that are rows, nearly rows (one
// byte more, one byte less, another last byte) and nothing like them. The
// index form reads a fixed number of bytes: what follows the text must not
// matter.
TEST(FindEntity, IndexedSearchAnswersAsAWalkThroughEveryRow) {
  // The reference answer: the byte of the first row whose whole text is equal, found without an
  // index.
  auto walk = [](const EntityRow* table, const std::string& text) {
    for (const EntityRow* row = table; row->text != nullptr; ++row)
      if (text == row->text) return row->byte;
    return -1;
  };
  for (const NamedTable& t : kAllTables) {
    // find_entity picks the index by this pointer, so a wrong one would send the search to another
    // table or to none.
    EXPECT_EQ(t.rows, t.index->table) << t.name;
    // Includes the empty text and, with "&#12345678", one of 10 bytes: longer than any row, and
    // long enough for the wider read of find_entity_bytes.
    std::set<std::string> probes = {"", "&", "&#", "&#X", "&#0", "&#X0", "&zzzzzz", "&#12345678"};
    for (const EntityRow* row = t.rows; row->text != nullptr; ++row) {
      std::string text = row->text;
      probes.insert(text);
      // A changed text can be a row itself: "&#XA" with "0" added is "&#XA0", and "&#100" cut by
      // one byte is "&#10". The expected answer is therefore taken from the walk each time and not
      // assumed to be -1.
      probes.insert(text + "0");
      probes.insert(text + "a");
      probes.insert(text.substr(0, text.size() - 1));
      for (char last : {'0', '9', 'A', 'F', 'a', 'z'}) probes.insert(text.substr(0, text.size() - 1) + last);
    }
    for (const std::string& probe : probes) {
      int want = walk(t.rows, probe);
      EXPECT_EQ(want, find_entity(t.rows, probe.c_str())) << t.name << " " << probe;
      // Some of these would continue a reference, as the zeros do after "&#1"; a search that
      // looked past the given length would then answer differently.
      for (const char* after : {"", "amp;", "0000000000000000", ";"}) {
        std::string bytes = probe + after;
        // Leaves exactly kIndexedText bytes after the probe, cut or filled up with 'e', so that
        // the fixed-size read meets known bytes there.
        bytes.resize(probe.size() + kIndexedText, 'e');
        PaddedCopy copy(bytes);
        PaddedBytes whole = copy.view();
        // The part ends with the probe, while the bytes of `after` still follow it in memory.
        EXPECT_EQ(want, find_entity_bytes(*t.index, whole.part(whole.begin(), whole.begin() + probe.size())))
            << t.name << " " << probe << " then " << after;
      }
    }
  }
}

// Only the six tables are searched.
TEST(FindEntity, AnyOtherTableFindsNothing) {
  // The row itself is valid and equal to one in the named tables; the answer is -1 because
  // find_entity knows its tables by address, not by content.
  const EntityRow table[] = {{"&amp", 0x26}, {nullptr, 0}};
  EXPECT_EQ(-1, find_entity(table, "&amp"));
  EXPECT_EQ(0x26, find_entity(named_table_437, "&amp"));
}

}  // namespace
