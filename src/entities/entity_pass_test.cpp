#include "entities/entity_pass.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "codepages/windows_1252.h"
#include "entities/entity_tables.h"
#include "streams/stream.h"
#include "streams/test_support.h"
#include "streams/work_store.h"

namespace {

using namespace std::string_view_literals;

// How the pass reads the text besides its references.
struct TextReading {
  Encoding encoding = Encoding::kRaw;
  bool utf8 = false;  // --to=utf-8
};

// Runs the pass over `input` held in a work stream whose memory holds
// `after` right past the end of the data, where a pass that read beyond the
// end would take it for more input. With `release`, the reader gives back
// the memory it has passed, which then reads as zero.
std::string decode(std::string_view input, uint32_t code_page, std::string_view after = {}, bool release = false,
                   TextReading reading = {}) {
  // Writing anew keeps the memory of the longer content written first.
  put_work_stream("__test_in__", std::string(input) + std::string(after));
  put_work_stream("__test_in__", input);
  const WorkStream* w = work_find("__test_in__");
  EXPECT_EQ(after, std::string_view(reinterpret_cast<const char*>(w->data) + w->size, after.size()));
  Stream* out = stream_open("__test_out__", "wb type=memory");
  Stream* in = stream_open("__test_in__", "rb type=memory");
  if (release) stream_release_behind(in);
  decode_entities(in, out, code_page, reading.encoding, reading.utf8);
  EXPECT_FALSE(stream_has_error(in));
  stream_close(in);
  stream_close(out);
  std::string result = work_stream_bytes("__test_out__");
  stream_remove("__test_in__");
  stream_remove("__test_out__");
  return result;
}

struct PassCase {
  std::string_view input;
  std::string_view out_437;  // without the final line feed
  std::string_view out_850;  // empty: same as out_437
};

// Many cases end with a reference cut by the end of the input: the end ends
// it like any byte that is not a letter or digit, and is not written.
const PassCase kCases[] = {
    {""sv, ""sv, ""sv},
    {"plain text"sv, "plain text"sv, ""sv},
    {"a b\xFF\r\n"sv, "a b\xFF\r\n"sv, ""sv},
    // Named form, ';' optional, case significant, whole name only.
    {"&amp;"sv, "&"sv, ""sv},
    {"&amp x"sv, "& x"sv, ""sv},
    {"&amp"sv, "&"sv, ""sv},
    {"&AMP;"sv, "&"sv, ""sv},
    {"&AMP"sv, "&"sv, ""sv},
    {"&Amp;"sv, "&Amp;"sv, ""sv},
    {"&ampere;"sv, "&ampere;"sv, ""sv},
    {"&amp;;"sv, "&;"sv, ""sv},
    {"&lt<"sv, "<<"sv, ""sv},
    {"&lt"sv, "<"sv, ""sv},
    {"&am"sv, "&am"sv, ""sv},
    {"&nbsp;&nbsp;"sv, "  "sv, ""sv},
    // A lone '&' and empty references.
    {"&"sv, "&"sv, ""sv},
    {"a&"sv, "a&"sv, ""sv},
    {"&&"sv, "&&"sv, ""sv},
    {"&;"sv, "&;"sv, ""sv},
    {"& "sv, "& "sv, ""sv},
    {"&\n"sv, "&\n"sv, ""sv},
    {"&\xFF"sv, "&\xFF"sv, ""sv},
    {"&#;"sv, "&#;"sv, ""sv},
    {"&#"sv, "&#"sv, ""sv},
    {"&#x;"sv, "&#X;"sv, ""sv},
    {"&#x"sv, "&#X"sv, ""sv},
    {"&#X"sv, "&#X"sv, ""sv},
    {"&#0;"sv, "&#;"sv, ""sv},
    {"&#0"sv, "&#"sv, ""sv},
    {"&#000"sv, "&#"sv, ""sv},
    {"&#x0;"sv, "&#X;"sv, ""sv},
    {"&#0x"sv, "&#X"sv, ""sv},
    {"&#x0"sv, "&#X"sv, ""sv},
    {"&#x00"sv, "&#X"sv, ""sv},
    // Leading zeros dropped, hexadecimal upper-cased.
    {"&#0065;"sv, "A"sv, ""sv},
    {"&#65;"sv, "A"sv, ""sv},
    {"&#65"sv, "A"sv, ""sv},
    {"&#065"sv, "A"sv, ""sv},
    {"&#x41;"sv, "A"sv, ""sv},
    {"&#x41"sv, "A"sv, ""sv},
    {"&#X41;"sv, "A"sv, ""sv},
    {"&#x0041;"sv, "A"sv, ""sv},
    {"&#X0041"sv, "A"sv, ""sv},
    {"&#0x41;"sv, "A"sv, ""sv},
    {"&#0100;"sv, "d"sv, ""sv},
    {"&#x00e9;"sv, "\x82"sv, ""sv},
    {"&#xe9"sv, "\x82"sv, ""sv},
    {"&#233;"sv, "\x82"sv, ""sv},
    {"&#233"sv, "\x82"sv, ""sv},
    {"&#x0000e9"sv, "\x82"sv, ""sv},
    {"&#00000000065;"sv, "A"sv, ""sv},
    {"&#00000065"sv, "A"sv, ""sv},
    {"&#X0000000041;"sv, "A"sv, ""sv},
    // Letters are collected in both numeric forms; misses keep their text.
    {"&#65abc;"sv, "&#65abc;"sv, ""sv},
    {"&#65a"sv, "&#65a"sv, ""sv},
    {"&#xzz;"sv, "&#XZZ;"sv, ""sv},
    {"&#xzz"sv, "&#XZZ"sv, ""sv},
    {"&#xe9x;"sv, "&#XE9X;"sv, ""sv},
    {"&#x0x41;"sv, "&#XX41;"sv, ""sv},
    {"&#1000;"sv, "&#1000;"sv, ""sv},
    {"&#8212;"sv, "&#8212;"sv, ""sv},
    {"&#x2014;"sv, "&#X2014;"sv, ""sv},
    {"&#x2014"sv, "&#X2014"sv, ""sv},
    {"&#147;"sv, "\""sv, ""sv},
    {"&#x93;"sv, "&#X93;"sv, ""sv},
    {"&#13;"sv, "&#13;"sv, ""sv},
    {"&#9;"sv, "\t"sv, ""sv},
    {"&#10;"sv, "\n"sv, ""sv},
    {"&bogus"sv, "&bogus"sv, ""sv},
    // An 'x' without '#' is the first letter of a name.
    {"&x41;"sv, "&x41;"sv, ""sv},
    {"&#65;&x41;"sv, "A&x41;"sv, ""sv},
    {"&xe9;"sv, "&xe9;"sv, ""sv},
    // The 10-byte limit: the rest follows as plain text. Texts of exactly 10
    // bytes at the end, and one byte more.
    {"&#123456789;"sv, "&#123456789;"sv, ""sv},
    {"&#12345678"sv, "&#12345678"sv, ""sv},
    {"&#123456789"sv, "&#123456789"sv, ""sv},
    {"&#x12345678;"sv, "&#X12345678;"sv, ""sv},
    {"&#X1234567"sv, "&#X1234567"sv, ""sv},
    {"&#x12345678"sv, "&#X12345678"sv, ""sv},
    {"&#xabcdefgh;"sv, "&#XABCDEFGh;"sv, ""sv},
    {"&#x0001234567abc;"sv, "&#X1234567abc;"sv, ""sv},
    {"&abcdefghij;"sv, "&abcdefghij;"sv, ""sv},
    {"&abcdefghi"sv, "&abcdefghi"sv, ""sv},
    {"&abcdefghij"sv, "&abcdefghij"sv, ""sv},
    {"&abcdefghi&amp;"sv, "&abcdefghi&"sv, ""sv},
    {"&#00000000000000000000x000000000000000041;"sv, "A"sv, ""sv},
    // A terminator that is not ';' is read again, '&' starting a new
    // reference.
    {"&lt&gt;"sv, "<>"sv, ""sv},
    {"&&amp;"sv, "&&"sv, ""sv},
    {"&#65&#66;"sv, "AB"sv, ""sv},
    {"&amp&"sv, "&&"sv, ""sv},
    {"&#65&"sv, "A&"sv, ""sv},
    // Code pages differ.
    {"&frac34;"sv, "&frac34;"sv, "\xF3"sv},
    {"&frac34"sv, "&frac34"sv, "\xF3"sv},
    {"&#190;"sv, " "sv, "\xF3"sv},
    {"&cent;"sv, "\x9B"sv, "\xBD"sv},
    {"&Yuml;"sv, "\x98"sv, "Y"sv},
    {"&brvbar;&#166;"sv, "||"sv, "|\xDD"sv},
    {"&shy;&#173;"sv, "\xFE-"sv, ""sv},
    {"&THORN;&#222;&#xFE;"sv, "T  "sv, "\xE8\xE8\xE7"sv},
};

// Bytes in memory after the end of the data that would change a result if
// they were read as input: letters, digits, zeros, ';' and references.
const std::string_view kBytesAfter[] = {
    ""sv,
    ";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;"sv,
    "0000000000000000000000000000000000000000000000000000000000000000"sv,
    "x41;zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"sv,
    "#65;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;"sv,
};

TEST(DecodeEntities, Cases) {
  for (const PassCase& c : kCases) {
    for (uint32_t code_page : {437u, 850u}) {
      std::string want = std::string(code_page == 850 && !c.out_850.empty() ? c.out_850 : c.out_437) + "\n";
      for (std::string_view after : kBytesAfter) {
        std::string got = decode(c.input, code_page, after);
        EXPECT_EQ(want, got) << "input " << show_bytes(c.input) << ", code page " << code_page << ", then "
                             << show_bytes(after.substr(0, 4)) << ": " << show_bytes(got);
      }
    }
  }
}





TEST(DecodeEntities, EveryCodePageBut850UsesThe437Tables) {
  const std::string_view input = "&cent;&frac34;&#164;"sv;
  for (uint32_t code_page : {0u, 437u, 852u, 65001u, 0xFFFFFFFFu}) {
    std::string got = decode(input, code_page);
    EXPECT_EQ("\x9B&frac34; \n", got)
        << "code page " << code_page << ": " << show_bytes(got);
  }
  std::string got = decode(input, 850);
  EXPECT_EQ("\xBD\xF3\xCF\n", got) << show_bytes(got);
}

// A long input mixing plain runs of every length, some longer than a block
// of the search for '&', with references, so that references fall at every
// offset of the copy of plain bytes; long enough that the reader gives back
// the memory it has passed several times.
TEST(DecodeEntities, LongMixedInput) {
  struct Piece {
    const char* in;
    const char* out;
  };
  const Piece pieces[] = {
      {"&amp;", "&"},   {"&lt", "<"},        {"&#233;", "\x82"},
      {"&#xe9", "\x82"}, {"&bogus;", "&bogus;"}, {"&", "&"},
      {"&#;", "&#;"},   {"&#x2014;", "&#X2014;"},
  };
  std::string input, want;
  for (int i = 0; input.size() < (13u << 20); ++i) {
    // Plain text of varying length between references; it never starts with
    // a letter, digit or ';', so each reference ends where intended.
    size_t length = i % 997 == 0 ? 40000 + static_cast<size_t>(i) : static_cast<size_t>(i * 7 % 301);
    std::string plain(length, ' ');
    for (size_t k = 1; k < plain.size(); ++k) {
      plain[k] = static_cast<char>('a' + (i + k) % 26);
    }
    const Piece& piece = pieces[i % (sizeof pieces / sizeof pieces[0])];
    input += piece.in;
    input += plain;
    want += piece.out;
    want += plain;
  }
  input += "&";
  want += "&\n";
  for (bool release : {false, true}) {
    std::string got = decode(input, 437, {}, release);
    size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
    EXPECT_EQ(want.size(), got.size());
    EXPECT_EQ(want.size(), at)
        << "first difference at " << at << ": want "
        << show_bytes(std::string_view(want).substr(at, 20)) << ", got "
        << show_bytes(std::string_view(got).substr(at, 20));
  }
}

std::string decode_as(std::string_view input, uint32_t code_page, Encoding encoding,
                      std::string_view after = {}) {
  return decode(input, code_page, after, false, TextReading{encoding});
}

// For every code that the decimal tables hold, the character written in the
// page (UTF-8, and windows-1252 where it has the character) gives the byte
// that its numeric reference gives; so do the signs that 146..151 stand for.
TEST(DecodeEntities, ACharacterGivesWhatItsReferenceGives) {
  for (uint32_t code_page : {437u, 850u}) {
    int rows = 0;
    for (int code = 0; code < 256; ++code) {
      std::string reference = "&#" + std::to_string(code) + ";";
      if (find_entity(code_page == 850 ? decimal_table_850 : decimal_table_437, reference.substr(0, reference.size() - 1).c_str()) < 0)
        continue;  // no row
      std::string want = decode(reference, code_page);
      ++rows;
      std::vector<std::pair<std::string, Encoding>> spellings = {
          {utf8_bytes(static_cast<uint32_t>(code)), Encoding::kUtf8}};
      if (code >= 146 && code <= 151) {
        // The sign itself, in UTF-8 and as windows-1252 has it at 146..151.
        spellings.push_back({utf8_bytes(windows_1252_code_point(static_cast<unsigned char>(code))), Encoding::kUtf8});
        spellings.push_back({std::string(1, static_cast<char>(code)), Encoding::kWindows1252});
      } else if (code >= 160) {
        spellings.push_back({std::string(1, static_cast<char>(code)), Encoding::kWindows1252});
      }
      for (const auto& [bytes, encoding] : spellings) {
        std::string got = decode_as(bytes, code_page, encoding);
        EXPECT_EQ(want, got) << "code page " << code_page << ", &#" << code << " against " << show_bytes(bytes);
      }
    }
    EXPECT_GT(rows, 190) << code_page;
  }
}

// One page in UTF-8 and its windows-1252 twin give the same text: every
// character windows-1252 has, among ASCII text and references.
TEST(DecodeEntities, Utf8AndWindows1252TwinsAgree) {
  std::string page_utf8 = "Caf\xC3\xA9 &eacute; &#233;\r\n", page_1252 = "Caf\xE9 &eacute; &#233;\r\n";
  for (int b = 0x80; b <= 0xFF; ++b) {
    uint32_t cp = windows_1252_code_point(static_cast<unsigned char>(b));
    page_utf8 += utf8_bytes(cp) + (b % 16 == 0 ? "&amp;" : " ");
    page_1252 += std::string(1, static_cast<char>(b)) + (b % 16 == 0 ? "&amp;" : " ");
  }
  for (uint32_t code_page : {437u, 850u}) {
    std::string from_utf8 = decode_as(page_utf8, code_page, Encoding::kUtf8);
    EXPECT_EQ(from_utf8, decode_as(page_1252, code_page, Encoding::kWindows1252)) << code_page;
    EXPECT_EQ("Caf\x82 \x82 \x82\r\n", from_utf8.substr(0, 10)) << code_page;
  }
}


TEST(DecodeEntities, DecodingCases) {
  constexpr Encoding U = Encoding::kUtf8, W = Encoding::kWindows1252, R = Encoding::kRaw;
  struct Case {
    Encoding encoding;
    std::string_view input;
    std::string_view out_437;  // without the final line feed
    std::string_view out_850;  // empty: same as out_437
  } const cases[] = {
      {R, "Caf\xC3\xA9 \x80"sv, "Caf\xC3\xA9 \x80"sv, ""sv},
      {U, "\xEF\xBB\xBFText"sv, "Text"sv, ""sv},
      {U, "\xE2\x80\x9C" "Quote\xE2\x80\x9D \xE2\x80\x94 \xE2\x80\x98" "a\xE2\x80\x99 \xE2\x80\xA6"sv,
       "\"Quote\" \xC4 'a' ..."sv, ""sv},
      {U, "\xE2\x82\xAC" "5 \xE2\x84\xA2 \xE2\x80\xA2 \xC5\x93" "uvre \xC5\x82\xC3\xB3" "d\xC5\xBA"sv,
       "EUR5 TM \xFE oeuvre l\xA2" "dz"sv, ""sv},
      {U, "\xC2\xA9 \xCF\x80 \xE2\x89\xA4"sv, "  \xE3 \xF3"sv, "\xB8 ? <="sv},
      {U, "a\xE2\x80\x8B" "b\xE2\x80\x89" "c"sv, "ab c"sv, ""sv},
      // Malformed UTF-8: one '?' per maximal subpart, the next byte read anew.
      {U, "\xC3(\xE2\x80\xF0\x9F\x98\x80\xFF\xED\xA0\x80"sv, "?(??????"sv, ""sv},
      {U, "\xC3&amp;\xC3"sv, "?&?"sv, ""sv},
      {U, "end \xE2\x80"sv, "end ?"sv, ""sv},
      // References are read as without decoding.
      {U, "&#x2014; &bogus; &eacute"sv, "&#X2014; &bogus; \x82"sv, ""sv},
      {W, "\x93Quote\x94 \x97 \x80 \x85 \x81 \xE9"sv, "\"Quote\" \xC4 EUR ... ? \x82"sv, ""sv},
      {W, "\xEF\xBB\xBF"sv, "\x8B\xAF\xA8"sv, "\x8B\xAF\xA8"sv},
  };
  for (const Case& c : cases) {
    for (uint32_t code_page : {437u, 850u}) {
      std::string want = std::string(code_page == 850 && !c.out_850.empty() ? c.out_850 : c.out_437) + "\n";
      for (std::string_view after : kBytesAfter) {
        std::string got = decode_as(c.input, code_page, c.encoding, after);
        EXPECT_EQ(want, got) << "input " << show_bytes(c.input) << ", code page " << code_page << ": "
                             << show_bytes(got);
      }
    }
  }
}

}  // namespace

namespace {

// --to=utf-8: a decoded character as itself; a reference's table byte as
// the sign it shows in code page 437. The code page asked for changes nothing.
TEST(DecodeEntities, Utf8Cases) {
  constexpr Encoding U = Encoding::kUtf8, W = Encoding::kWindows1252, R = Encoding::kRaw;
  struct Case {
    TextReading reading;
    std::string_view input;
    std::string out;  // without the final line feed
  } const cases[] = {
      // The 437 tables' bytes as 437 shows them.
      {{R, true}, "&eacute;&#233;&#xE9;&para;&sect;&copy;&frac12;&bogus;"sv,
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC2\xB6\xC2\xA7 \xC2\xBD&bogus;"},
      {{R, true}, "&#151;&#x2014;&nbsp;&#9;"sv, "\xE2\x94\x80&#X2014; \t"},
      // Bytes not decoded are copied.
      {{R, true}, "Caf\xC3\xA9 \xE9"sv, "Caf\xC3\xA9 \xE9"},
      // Decoded characters as themselves; a byte order mark goes, a
      // malformed sequence is U+FFFD.
      {{U, true}, "\xEF\xBB\xBF" "Caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80 \xC2\xA0\xC2\xAD \xC2\x85"sv,
       "Caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80 \xC2\xA0\xC2\xAD \xC2\x85"},
      {{U, true}, "\xC3(\xE2\x80\xFF&amp;\xED\xA0\x80"sv,
       "\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD&\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {{W, true}, "\x93Quote\x94 \x80 \xE9 \x81 \xA0"sv,
       "\xE2\x80\x9CQuote\xE2\x80\x9D \xE2\x82\xAC \xC3\xA9 \xC2\x81 \xC2\xA0"},
  };
  for (const Case& c : cases) {
    for (uint32_t code_page : {437u, 850u}) {
      for (std::string_view after : kBytesAfter) {
        std::string got = decode(c.input, code_page, after, false, c.reading);
        EXPECT_EQ(c.out + "\n", got) << "input " << show_bytes(c.input) << ", code page " << code_page << ": "
                                     << show_bytes(got);
      }
    }
  }
}


}  // namespace
