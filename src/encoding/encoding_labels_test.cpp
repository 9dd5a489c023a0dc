/*
 * Compares the label table with a second list of the same labels, kept here by encoding.
 * standard_labels() splits that list into a map from label to row, which one test uses to look up
 * every label and another to compare the table in both directions; the last test feeds in near
 * misses that must name nothing. A label added to or taken out of only one of the two lists makes
 * a test fail, so both have to change together, and the expected total with them.
 */
#include "encoding/encoding_labels.h"

#include <cctype>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// The WHATWG Encoding Standard's table of encodings and their labels, row by
// row, with what zeb does with each encoding: decodes it (UTF-8,
// windows-1252), takes it as the prescan says (UTF-16, x-user-defined) or
// leaves the bytes as they are (every other one).
struct StandardRow {
  // Used in failure messages only; no lookup depends on it.
  const char* name;
  // Split at white space by standard_labels(), so a label cannot hold a space itself.
  const char* labels;  // separated by spaces
  // The value that encoding_for_label must return for each label of the row.
  Encoding zeb;
};

constexpr Encoding kRaw = Encoding::kRaw;

// Where a row's labels run over several literals, the compiler joins them with nothing in between,
// so each piece but the last must end in a space. Without it "iso-8859-6-i" and "iso-ir-127" would
// become one label.
const StandardRow kStandard[] = {
    {"UTF-8", "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8", Encoding::kUtf8},
    {"IBM866", "866 cp866 csibm866 ibm866", kRaw},
    {"ISO-8859-2", "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2", kRaw},
    {"ISO-8859-3", "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3", kRaw},
    {"ISO-8859-4", "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4", kRaw},
    {"ISO-8859-5", "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 iso_8859-5:1988",
     kRaw},
    {"ISO-8859-6",
     "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e iso-8859-6-i "
     "iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987",
     kRaw},
    {"ISO-8859-7",
     "csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 iso88597 iso_8859-7 "
     "iso_8859-7:1987 sun_eu_greek",
     kRaw},
    {"ISO-8859-8",
     "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 iso88598 iso_8859-8 "
     "iso_8859-8:1988 visual",
     kRaw},
    {"ISO-8859-8-I", "csiso88598i iso-8859-8-i logical", kRaw},
    {"ISO-8859-10", "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6", kRaw},
    {"ISO-8859-13", "iso-8859-13 iso8859-13 iso885913", kRaw},
    {"ISO-8859-14", "iso-8859-14 iso8859-14 iso885914", kRaw},
    {"ISO-8859-15", "csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9", kRaw},
    {"ISO-8859-16", "iso-8859-16", kRaw},
    {"KOI8-R", "cskoi8r koi koi8 koi8-r koi8_r", kRaw},
    {"KOI8-U", "koi8-ru koi8-u", kRaw},
    {"macintosh", "csmacintosh mac macintosh x-mac-roman", kRaw},
    {"windows-874", "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874", kRaw},
    {"windows-1250", "cp1250 windows-1250 x-cp1250", kRaw},
    {"windows-1251", "cp1251 windows-1251 x-cp1251", kRaw},
    {"windows-1252",
     "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 iso88591 iso_8859-1 "
     "iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252",
     Encoding::kWindows1252},
    {"windows-1253", "cp1253 windows-1253 x-cp1253", kRaw},
    {"windows-1254",
     "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 l5 latin5 windows-1254 "
     "x-cp1254",
     kRaw},
    {"windows-1255", "cp1255 windows-1255 x-cp1255", kRaw},
    {"windows-1256", "cp1256 windows-1256 x-cp1256", kRaw},
    {"windows-1257", "cp1257 windows-1257 x-cp1257", kRaw},
    {"windows-1258", "cp1258 windows-1258 x-cp1258", kRaw},
    {"x-mac-cyrillic", "x-mac-cyrillic x-mac-ukrainian", kRaw},
    {"GBK", "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk", kRaw},
    {"gb18030", "gb18030", kRaw},
    {"Big5", "big5 big5-hkscs cn-big5 csbig5 x-x-big5", kRaw},
    {"EUC-JP", "cseucpkdfmtjapanese euc-jp x-euc-jp", kRaw},
    {"ISO-2022-JP", "csiso2022jp iso-2022-jp", kRaw},
    {"Shift_JIS", "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis", kRaw},
    {"EUC-KR",
     "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 ksc_5601 windows-949",
     kRaw},
    {"replacement", "csiso2022kr hz-gb-2312 iso-2022-cn iso-2022-cn-ext iso-2022-kr replacement", kRaw},
    {"UTF-16BE", "unicodefffe utf-16be", Encoding::kUtf16},
    {"UTF-16LE", "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le", Encoding::kUtf16},
    {"x-user-defined", "x-user-defined", Encoding::kXUserDefined},
};

// Every label of the Standard, with the row it belongs to.
std::map<std::string, const StandardRow*> standard_labels() {
  // The values point into kStandard, which has static storage, so they stay valid after the map is
  // returned.
  std::map<std::string, const StandardRow*> labels;
  // `row` has to be a reference: the address of a loop copy would dangle as soon as its turn was
  // over.
  for (const StandardRow& row : kStandard) {
    std::istringstream words(row.labels);
    // The extraction skips the spaces between labels and fails at the end of the text, which ends
    // the loop.
    for (std::string label; words >> label;) {
      // emplace leaves an existing entry alone and returns false in `second`, so a repeated label
      // is reported and stays with its first row. An ASSERT would not compile here, as it needs a
      // function that returns void.
      EXPECT_TRUE(labels.emplace(label, &row).second) << label << " is listed twice";
    }
  }
  return labels;
}

std::string upper(std::string s) {
  // toupper is undefined for negative values other than EOF, and a plain char may be negative;
  // hence the cast to unsigned char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Passes the string's own size, not strlen, so that a NUL inside a label is seen as part of it.
Encoding lookup(const std::string& label) { return encoding_for_label(label.data(), label.size()); }

TEST(EncodingLabels, EveryLabelOfTheStandardNamesItsEncoding) {
  const auto labels = standard_labels();
  // Catches a label lost from both lists at once, which comparing them with each other cannot
  // show.
  EXPECT_EQ(labels.size(), 228u);  // the Standard's table counted by hand
  for (const auto& [label, row] : labels) {
    EXPECT_EQ(lookup(label), row->zeb) << label << " (" << row->name << ")";
    // Only letters change: "866" is looked up as it was, while "latin1" becomes "LATIN1".
    EXPECT_EQ(lookup(upper(label)), row->zeb) << upper(label) << " (" << row->name << ")";
    // Puts all five kinds of ASCII white space on both sides, in a different order: "l1" goes in
    // as 12 bytes and must be trimmed back to 2.
    EXPECT_EQ(lookup(" \t\n\f\r" + label + "\r\n\f\t "), row->zeb) << label << " within white space";
  }
}

TEST(EncodingLabels, TheTableHoldsTheStandardsLabelsAndNoOther) {
  const auto labels = standard_labels();
  size_t count = 0;
  const EncodingLabel* table = encoding_labels(&count);
  // Collects the labels met in the table, first to find repeats, then to find what the table
  // lacks.
  std::map<std::string, Encoding> seen;
  for (size_t i = 0; i < count; ++i) {
    const std::string text = table[i].text;
    EXPECT_TRUE(seen.emplace(text, table[i].encoding).second) << text << " is in the table twice";
    auto it = labels.find(text);
    if (it == labels.end()) {
      ADD_FAILURE() << text << " is in the table but is no label of the Standard";
      // There is no row to compare with, and `it` is the end iterator, which must not be
      // dereferenced below.
      continue;
    }
    EXPECT_EQ(table[i].encoding, it->second->zeb) << text << " (" << it->second->name << ")";
  }
  // The other direction: the loop over the table cannot notice a label that is not in it. In a map
  // count() is 0 or 1, so 1 means present.
  for (const auto& [label, row] : labels)
    EXPECT_EQ(seen.count(label), 1u) << label << " (" << row->name << ") is missing from the table";
}

TEST(EncodingLabels, WhatIsNoLabelNamesNoEncoding) {
  // Strings, not char pointers, so that the last one can keep its NUL: it is built with an
  // explicit length of 6. The no-break space is a literal of its own because the "a" of "ascii"
  // would otherwise be read as one more hex digit of \xA0.
  const std::string cases[] = {
      "", "reverse", "replacement-x", "utf-8x", "utf 8", "utf_8", "utf-32", "ucs2", "latin-1", "iso8859-16",
      "cp437", "ibm850",
      "\vutf-8",            // a vertical tab is no ASCII white space
      "\xC2\xA0" "ascii",    // nor is a no-break space
      std::string("utf-8\0", 6),  // a NUL is a byte of the label
  };
  for (const std::string& label : cases) EXPECT_EQ(lookup(label), Encoding::kUnknown) << '"' << label << '"';
}

}  // namespace
