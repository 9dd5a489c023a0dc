#include "entities/entity_pass.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "streams/test_support.h"
#include "streams/token_buffer.h"

namespace {

using namespace std::string_view_literals;

std::string decode(std::string_view input, uint32_t code_page) {
  return run_pass_in_memory(input, [code_page](Stream* in, Stream* out) {
    decode_entities(in, out, code_page);
  });
}

struct PassCase {
  std::string_view input;
  std::string_view out_437;  // without the final line feed
  std::string_view out_850;  // empty: same as out_437
};

const PassCase kCases[] = {
    {""sv, ""sv, ""sv},
    {"plain text"sv, "plain text"sv, ""sv},
    {"a\0b\xFF\r\n"sv, "a\0b\xFF\r\n"sv, ""sv},
    // Named form, ';' optional, case significant, whole name only.
    {"&amp;"sv, "&"sv, ""sv},
    {"&amp x"sv, "& x"sv, ""sv},
    {"&amp"sv, "&"sv, ""sv},
    {"&AMP;"sv, "&"sv, ""sv},
    {"&Amp;"sv, "&Amp;"sv, ""sv},
    {"&ampere;"sv, "&ampere;"sv, ""sv},
    {"&amp;;"sv, "&;"sv, ""sv},
    {"&lt<"sv, "<<"sv, ""sv},
    {"&nbsp;&nbsp;"sv, "  "sv, ""sv},
    // A lone '&' and empty references.
    {"&"sv, "&"sv, ""sv},
    {"a&"sv, "a&"sv, ""sv},
    {"&;"sv, "&;"sv, ""sv},
    {"& "sv, "& "sv, ""sv},
    {"&\n"sv, "&\n"sv, ""sv},
    {"&\xFF"sv, "&\xFF"sv, ""sv},
    {"&#;"sv, "&#;"sv, ""sv},
    {"&#"sv, "&#"sv, ""sv},
    {"&#x;"sv, "&#X;"sv, ""sv},
    {"&#x"sv, "&#X"sv, ""sv},
    {"&#0;"sv, "&#;"sv, ""sv},
    {"&#000"sv, "&#"sv, ""sv},
    {"&#x0;"sv, "&#X;"sv, ""sv},
    {"&#0x"sv, "&#X"sv, ""sv},
    {"&#x00"sv, "&#X"sv, ""sv},
    // Leading zeros dropped, hexadecimal upper-cased.
    {"&#0065;"sv, "A"sv, ""sv},
    {"&#65;"sv, "A"sv, ""sv},
    {"&#x41;"sv, "A"sv, ""sv},
    {"&#X41;"sv, "A"sv, ""sv},
    {"&#x0041;"sv, "A"sv, ""sv},
    {"&#0x41;"sv, "A"sv, ""sv},
    {"&#0100;"sv, "d"sv, ""sv},
    {"&#x00e9;"sv, "\x82"sv, ""sv},
    {"&#233;"sv, "\x82"sv, ""sv},
    {"&#x0000e9"sv, "\x82"sv, ""sv},
    {"&#00000000065;"sv, "A"sv, ""sv},
    {"&#X0000000041;"sv, "A"sv, ""sv},
    // Letters are collected in both numeric forms; misses keep their text.
    {"&#65abc;"sv, "&#65abc;"sv, ""sv},
    {"&#65a"sv, "&#65a"sv, ""sv},
    {"&#xzz;"sv, "&#XZZ;"sv, ""sv},
    {"&#xe9x;"sv, "&#XE9X;"sv, ""sv},
    {"&#1000;"sv, "&#1000;"sv, ""sv},
    {"&#8212;"sv, "&#8212;"sv, ""sv},
    {"&#x2014;"sv, "&#X2014;"sv, ""sv},
    {"&#147;"sv, "\""sv, ""sv},
    {"&#x93;"sv, "&#X93;"sv, ""sv},
    {"&#13;"sv, "&#13;"sv, ""sv},
    {"&#9;"sv, "\t"sv, ""sv},
    {"&#10;"sv, "\n"sv, ""sv},
    // An 'x' without '#' is the first letter of a name.
    {"&x41;"sv, "&x41;"sv, ""sv},
    {"&#65;&x41;"sv, "A&x41;"sv, ""sv},
    {"&xe9;"sv, "&xe9;"sv, ""sv},
    // The 10-byte limit: the rest follows as plain text.
    {"&#123456789;"sv, "&#123456789;"sv, ""sv},
    {"&#x12345678;"sv, "&#X12345678;"sv, ""sv},
    {"&#xabcdefgh;"sv, "&#XABCDEFGh;"sv, ""sv},
    {"&#x0001234567abc;"sv, "&#X1234567abc;"sv, ""sv},
    {"&abcdefghij;"sv, "&abcdefghij;"sv, ""sv},
    {"&abcdefghi&amp;"sv, "&abcdefghi&"sv, ""sv},
    // A pushed-back terminator is read again, '&' starting a new reference.
    {"&lt&gt;"sv, "<>"sv, ""sv},
    {"&&amp;"sv, "&&"sv, ""sv},
    {"&#65&#66;"sv, "AB"sv, ""sv},
    // Code pages differ.
    {"&frac34;"sv, "&frac34;"sv, "\xF3"sv},
    {"&#190;"sv, " "sv, "\xF3"sv},
    {"&cent;"sv, "\x9B"sv, "\xBD"sv},
    {"&Yuml;"sv, "\x98"sv, "Y"sv},
    {"&brvbar;&#166;"sv, "||"sv, "|\xDD"sv},
    {"&shy;&#173;"sv, "\xFE-"sv, ""sv},
    {"&THORN;&#222;&#xFE;"sv, "T  "sv, "\xE8\xE8\xE7"sv},
};

TEST(DecodeEntities, Cases) {
  for (const PassCase& c : kCases) {
    std::string want_437 = std::string(c.out_437) + "\n";
    std::string want_850 =
        std::string(c.out_850.empty() ? c.out_437 : c.out_850) + "\n";
    std::string got_437 = decode(c.input, 437);
    std::string got_850 = decode(c.input, 850);
    EXPECT_EQ(want_437, got_437)
        << "input " << show_bytes(c.input) << ", code page 437: "
        << show_bytes(got_437);
    EXPECT_EQ(want_850, got_850)
        << "input " << show_bytes(c.input) << ", code page 850: "
        << show_bytes(got_850);
  }
}

// The same cases read from a file in tiny chunks, so that references are cut
// by the end of a run at every position and go through the byte-by-byte
// reading as well as the one that works on whole runs.
TEST(DecodeEntities, CasesReadInChunks) {
  for (uint32_t code_page : {437u, 850u}) {
    for (size_t chunk : {1, 2, 3, 5}) {
      for (const PassCase& c : kCases) {
        std::string got = run_pass_on_chunked_file(c.input, chunk, [code_page](Stream* in, Stream* out) {
          decode_entities(in, out, code_page);
        });
        std::string_view want = code_page == 850 && !c.out_850.empty() ? c.out_850 : c.out_437;
        EXPECT_EQ(std::string(want) + "\n", got) << "input " << show_bytes(c.input) << ", code page "
                                                  << code_page << ", chunks of " << chunk;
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

// Whatever an earlier pass left in the shared buffer has no effect.
TEST(DecodeEntities, IgnoresStaleTokenBuffer) {
  std::memset(token_buffer, 'X', sizeof token_buffer);
  std::string got = decode("&#;&#"sv, 437);
  EXPECT_EQ("&#;&#\n", got) << show_bytes(got);
  std::memcpy(token_buffer, "&#X41", 6);
  got = decode("&#;&#4"sv, 437);
  EXPECT_EQ("&#;&#4\n", got) << show_bytes(got);
}

// A long input mixing plain runs of every length with references, so that
// references fall at every offset of the bulk copy of plain bytes.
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
  for (int i = 0; i < 5000; ++i) {
    // Plain text of varying length between references; it never starts with
    // a letter, digit or ';', so each reference ends where intended.
    std::string plain(static_cast<size_t>(i * 7 % 301), ' ');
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
  std::string got = decode(input, 437);
  size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  EXPECT_EQ(want.size(), got.size());
  EXPECT_EQ(want.size(), at)
      << "first difference at " << at << ": want "
      << show_bytes(std::string_view(want).substr(at, 20)) << ", got "
      << show_bytes(std::string_view(got).substr(at, 20));
}

}  // namespace
