#include "finish/wrap_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "streams/stream.h"
#include "streams/test_support.h"

namespace {

std::string wrap(std::string_view text, unsigned width, bool utf8 = false) {
  return run_pass_in_memory(text, [width, utf8](Stream* in, Stream* out) { wrap_lines(in, out, width, utf8); });
}

std::string rep(std::string_view piece, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += piece;
  return out;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// Columns of a line on the console, TABs at multiples of 8.
size_t columns(std::string_view line) {
  size_t col = 0;
  for (char c : line) col = c == '\t' ? col / 8 * 8 + 8 : col + 1;
  return col;
}

std::string without_blanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (!blank(c) && c != '\n') out += c;
  return out;
}

// The lines of a text; the last one is there only when it has bytes.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    if (lf == std::string_view::npos) lf = text.size();
    lines.push_back(text.substr(0, lf));
    text.remove_prefix(lf < text.size() ? lf + 1 : lf);
  }
  return lines;
}

// The rules, spelled out over one line at a time: each piece is the longest
// start of what is left that fits, is followed by a blank and holds some
// other byte, without its blanks at the end.
std::string model_wrap(std::string_view text, size_t width) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    std::string_view rest =
        text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    start = lf == std::string_view::npos ? text.size() : lf + 1;
    while (columns(rest) > width) {
      size_t fit = 0;
      for (size_t col = 0;; ++fit) {
        col = rest[fit] == '\t' ? col / 8 * 8 + 8 : col + 1;
        if (col > width) break;
      }
      size_t first_other = rest.find_first_not_of(" \t");
      size_t k = fit;
      while (k > 0 && !(blank(rest[k]) && k > first_other)) --k;
      if (k > 0) {
        std::string_view piece = rest.substr(0, k);
        while (blank(piece.back())) piece.remove_suffix(1);
        out += piece;
        rest.remove_prefix(k);
        while (!rest.empty() && blank(rest[0])) rest.remove_prefix(1);
        if (rest.empty()) break;
        out += '\n';
      } else if (without_blanks(rest).empty()) {
        rest = rest.substr(0, fit);
      } else if (size_t lead = rest.find_first_not_of(" \t"); lead >= fit) {
        rest.remove_prefix(lead);
      } else {
        out += rest.substr(0, fit);
        out += '\n';
        rest.remove_prefix(fit);
      }
    }
    out += rest;
    if (lf != std::string_view::npos) out += '\n';
  }
  return out;
}

// What must hold between a text and its wrapped form: every line fits; no
// byte but blanks and LFs is lost, added or moved; a line that fits is
// copied; a broken line's pieces are never empty and end in a blank only
// when the line did, at its end; so every empty line is one of the text's.
void expect_wrapped(std::string_view text, std::string_view wrapped, size_t width, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(without_blanks(wrapped), without_blanks(text));
  EXPECT_EQ(!wrapped.empty() && wrapped.back() == '\n', !text.empty() && text.back() == '\n');
  std::vector<std::string_view> in = lines_of(text), out = lines_of(wrapped);
  size_t o = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    std::string_view line = in[i];
    ASSERT_LT(o, out.size()) << "input line " << i << " has no output";
    if (columns(line) <= width) {
      ASSERT_EQ(out[o++], line) << "input line " << i << " fits";
      continue;
    }
    std::string content = without_blanks(line), got;
    if (content.empty()) {
      ASSERT_EQ(line.substr(0, out[o].size()), out[o]) << "blank line " << i;
      ASSERT_FALSE(out[o++].empty()) << "blank line " << i;
      continue;
    }
    do {
      ASSERT_LT(o, out.size()) << "input line " << i;
      std::string_view piece = out[o++];
      ASSERT_LE(columns(piece), width) << "line " << o - 1;
      ASSERT_NE(without_blanks(piece), "") << "line " << o - 1;
      got += without_blanks(piece);
      if (!piece.empty() && blank(piece.back())) {
        ASSERT_TRUE(got == content && blank(line.back())) << "line " << o - 1 << " ends in a blank";
      }
    } while (got.size() < content.size());
    ASSERT_EQ(got, content) << "input line " << i;
  }
  EXPECT_EQ(o, out.size());
}

struct Case {
  const char* what;
  unsigned width;
  std::string input;
  std::string expected;
};

TEST(WrapLines, Cases) {
  const std::string x10 = rep("x", 10);
  const std::string lorem = rep("abcd ", 2047) + "ab";  // 10,237 bytes
  std::string lorem_at_80;
  for (size_t word = 0; word < 2047; ++word)
    lorem_at_80 += word % 16 == 0 ? (word ? "\nabcd" : "abcd") : " abcd";
  lorem_at_80 += " ab\n";
  const Case cases[] = {
      {"empty input", 10, "", ""},
      {"single LF", 10, "\n", "\n"},
      {"empty lines stay", 10, "a\n\nb\n", "a\n\nb\n"},
      {"exactly the width", 10, x10 + "\n", x10 + "\n"},
      {"one past the width is cut", 10, x10 + "y\n", x10 + "\ny\n"},
      {"long word cut again and again", 10, rep("x", 25) + "\n", x10 + "\n" + x10 + "\nxxxxx\n"},
      {"break at the last blank", 10, "aaa bbb ccc ddd\n", "aaa bbb\nccc ddd\n"},
      {"word of the width, then a blank", 10, x10 + " yy\n", x10 + "\nyy\n"},
      {"blank in column width + 1", 10, "aaaa bbbbb cc\n", "aaaa bbbbb\ncc\n"},
      {"run of spaces at the break goes", 10, "aaaa bbbbb     cc\n", "aaaa bbbbb\ncc\n"},
      {"run across the width goes", 10, "aaaaaaaa    bbbb\n", "aaaaaaaa\nbbbb\n"},
      {"word one past the width after a break", 10, "ab cdefghijklm\n", "ab\ncdefghijkl\nm\n"},
      {"blanks that end a broken line go", 10, "aaaa bbbbb   \n", "aaaa bbbbb\n"},
      {"blanks that end the last piece stay", 10, "aaaa bbbbb cc  \n", "aaaa bbbbb\ncc  \n"},
      {"indentation kept", 10, "  aaaa bbbb cc\n", "  aaaa\nbbbb cc\n"},
      {"indentation is no place to break", 10, "   abcdefghijkl\n", "   abcdefg\nhijkl\n"},
      {"indentation of the width goes", 10, "          abcdefghijk\n", "abcdefghij\nk\n"},
      {"indentation past the width goes", 10, "            abc\n", "abc\n"},
      {"only spaces, short", 10, "     \nx\n", "     \nx\n"},
      {"only spaces, long: those that fit stay", 10, rep(" ", 15) + "\nx\n", rep(" ", 10) + "\nx\n"},
      {"only TABs, long", 10, "\t\t\t\n", "\t\n"},
      {"TAB line of exactly the width", 10, "abcdef\tgh\n", "abcdef\tgh\n"},
      {"TAB before the break", 10, "ab\tcd efgh\n", "ab\tcd\nefgh\n"},
      {"TAB across the width is the break", 10, "abcdefghi\tjk\n", "abcdefghi\njk\n"},
      {"TAB after the width is the break", 10, x10 + "\tk\n", x10 + "\nk\n"},
      {"TAB counts from its new line", 10, "aaaaaaaa bb\tc\n", "aaaaaaaa\nbb\tc\n"},
      {"TABs reaching past the width go", 10, "\t\ta\n", "a\n"},
      {"TAB then a long word", 10, "\tabcdefgh\n", "\tab\ncdefgh\n"},
      {"few bytes, many columns", 10, "a\tb\tc\n", "a\tb\nc\n"},
      {"high bytes are one column each", 10, "\x80\x81\x82\x83\xA0\xB0\xC0\xD0\xE0\xF0\xFF\n",
       "\x80\x81\x82\x83\xA0\xB0\xC0\xD0\xE0\xF0\n\xFF\n"},
      {"break between high bytes", 10, "\xC9\xCD\xCD\xBB \xBA\xBA \xC8\xCD\xBC\n",
       "\xC9\xCD\xCD\xBB \xBA\xBA\n\xC8\xCD\xBC\n"},
      {"FF and VT are no blanks", 10, "abc\fdefghi\vjk\n", "abc\fdefghi\n\vjk\n"},
      {"widest, exactly", 10000, rep("x", 10000) + "\n", rep("x", 10000) + "\n"},
      {"widest, one past", 10000, rep("x", 10001) + "\n", rep("x", 10000) + "\nx\n"},
      {"10,237-byte line of words", 80, lorem + "\n", lorem_at_80},
      {"10,237-byte word", 80, rep("y", 10237) + "\n", rep(rep("y", 80) + "\n", 127) + rep("y", 77) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string got = wrap(c.input, c.width);
    EXPECT_EQ(show_bytes(got), show_bytes(c.expected));
    if (c.width >= kNarrowestWrap) {
      EXPECT_EQ(show_bytes(got), show_bytes(model_wrap(c.input, c.width)));
    }
  }
}

// Text shaped like the finished text: words of letters, digits and code
// page bytes, now and then a long one; single spaces, at times a run of
// spaces or TABs; indented lines; empty lines, never two together or at the
// start; few lines ending in a blank or made of blanks only; lines up to
// 10,237 bytes.
std::string random_text(std::mt19937* random, size_t size) {
  auto pick = [random](size_t n) { return static_cast<size_t>((*random)() % n); };
  const char bytes[] = "etaoinshrdlu0123456789.,;-ET\x80\x82\x9A\xA0\xB0\xC9\xCD\xE1\xFE\xFF\f";
  std::string text;
  bool empty_before = true;
  while (text.size() < size) {
    size_t kind = pick(100);
    if (kind < 12 && !empty_before) {
      text += '\n';
      empty_before = true;
      continue;
    }
    empty_before = false;
    std::string line;
    if (kind < 14) {
      line = std::string(1 + pick(30), ' ') + std::string(pick(3), '\t');
    } else {
      if (kind < 24) line = std::string(1 + pick(kind < 16 ? 90 : 6), kind % 2 ? ' ' : '\t');
      size_t length = kind < 50 ? pick(70) : kind < 95 ? pick(600) : pick(10237);
      while (line.size() < length) {
        size_t word = pick(20) == 0 ? 1 + pick(150) : 1 + pick(9);
        for (size_t k = 0; k < word; ++k) line += bytes[pick(sizeof bytes - 1)];
        size_t gap = pick(30);
        line += gap == 0   ? std::string(1 + pick(12), ' ')
                : gap == 1 ? std::string(1 + pick(2), '\t')
                : gap == 2 ? " \t "
                           : " ";
      }
      line.resize(length);
      if (pick(20) != 0)
        while (!line.empty() && blank(line.back())) line.pop_back();
      if (line.empty()) line = "z";
    }
    text += line + '\n';
  }
  return text;
}

const unsigned kWidths[] = {10, 11, 17, 32, 40, 79, 80, 132, 10000};

TEST(WrapLines, RandomTextsKeepTheRules) {
  std::mt19937 random(8080);
  for (int round = 0; round < 12; ++round) {
    std::string text = random_text(&random, 40000);
    for (unsigned width : kWidths) {
      std::string where = "round " + std::to_string(round) + ", width " + std::to_string(width);
      std::string got = wrap(text, width);
      expect_wrapped(text, got, width, where);
      EXPECT_EQ(got, model_wrap(text, width)) << where;
      EXPECT_EQ(wrap(got, width), got) << where;
    }
  }
}

// The outputs of the fixture pages, as the line-finishing passes leave
// them (LF for each CR LF of the file).
TEST(WrapLines, FixtureOutputsKeepTheRules) {
  size_t pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ZEB_FIXTURES_DIR)) {
    std::ifstream file(entry.path() / "expected.txt", std::ios::binary);
    if (!file) continue;
    std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()), text;
    for (size_t i = 0; i < stored.size(); ++i)
      if (!(stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n')) text += stored[i];
    ++pages;
    for (unsigned width : kWidths)
      expect_wrapped(text, wrap(text, width), width,
                     entry.path().filename().string() + ", width " + std::to_string(width));
  }
  EXPECT_GT(pages, 5u);
}

// Into a disk file in text mode, every LF, those of the breaks included,
// is stored as CR LF by the Stream.
TEST(WrapLines, TextFileGetsCrLfAtEveryBreak) {
  std::string path = scratch_file("");
  put_work_stream("__wrap_in__", "aaaa bbbbb cc\n\nxx\n");
  Stream* in = stream_open("__wrap_in__", "r type=memory");
  Stream* out = stream_open(path.c_str(), "w");
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  wrap_lines(in, out, 10);
  stream_close(in);
  EXPECT_EQ(stream_close(out), 0);
  stream_remove("__wrap_in__");
  std::ifstream file(path, std::ios::binary);
  std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  EXPECT_EQ(show_bytes(stored), show_bytes("aaaa bbbbb\r\ncc\r\n\r\nxx\r\n"));
}

// When the driver lets the input's memory go as the pass moves on, the
// bytes given back read as zero: the output shows any byte read after it
// was given back. Several MiB, so that memory goes back many times.
TEST(WrapLines, GivingInputMemoryBackChangesNothing) {
  std::mt19937 random(4096);
  std::string text = random_text(&random, 12 << 20);
  for (unsigned width : {10u, 80u}) {
    put_work_stream("__wrap_in__", text);
    Stream* in = stream_open("__wrap_in__", "r type=memory");
    Stream* out = stream_open("__wrap_out__", "wb type=memory");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    stream_release_behind(in);
    wrap_lines(in, out, width);
    stream_close(in);
    stream_close(out);
    std::string got = work_stream_bytes("__wrap_out__");
    stream_remove("__wrap_in__");
    stream_remove("__wrap_out__");
    EXPECT_TRUE(got == wrap(text, width)) << "width " << width;
    expect_wrapped(text, got, width, "released input");
  }
}

// UTF-8 text: a character is one column whatever its bytes, and no line is
// cut inside one. Without the flag the same bytes are a column each.
TEST(WrapLines, Utf8CountsCharacters) {
  const std::string e = "\xC3\xA9", dash = "\xE2\x80\x94", face = "\xF0\x9F\x98\x80";
  const Case cases[] = {
      {"ten two-byte characters fit", 10, rep(e, 10) + "\n", rep(e, 10) + "\n"},
      {"eleven are cut after ten", 10, rep(e, 11) + "\n", rep(e, 10) + "\n" + e + "\n"},
      {"a cut between characters of every length", 10, "abcdefghi" + dash + face + "\n",
       "abcdefghi" + dash + "\n" + face + "\n"},
      {"four-byte characters", 10, rep(face, 12) + "\n", rep(face, 10) + "\n" + rep(face, 2) + "\n"},
      {"break at a blank after wide words", 10, rep(e, 6) + " " + rep(dash, 5) + "\n",
       rep(e, 6) + "\n" + rep(dash, 5) + "\n"},
      {"a blank in column width + 1", 10, rep(face, 10) + " x\n", rep(face, 10) + "\nx\n"},
      {"TAB stops count characters", 10, rep(e, 5) + "\tab\n", rep(e, 5) + "\tab\n"},
      {"a TAB across the width breaks", 10, rep(e, 5) + "\tabc\n", rep(e, 5) + "\nabc\n"},
      {"a line of only continuation bytes takes no column", 10, rep("\x80", 30) + "\n", rep("\x80", 30) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(show_bytes(wrap(c.input, c.width, true)), show_bytes(c.expected));
  }
  EXPECT_EQ(show_bytes(wrap(rep(e, 10) + "\n", 10)), show_bytes(rep(e, 5) + "\n" + rep(e, 5) + "\n"));
}

// Random UTF-8 text: every wrapped line fits in characters, no line starts
// with a continuation byte, and no byte but blanks and LFs is lost.
TEST(WrapLines, Utf8RandomTextsKeepCharactersWhole) {
  std::mt19937 random(65001);
  auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
  const std::string pieces[] = {"a", "b", "7", "\xC3\xA9", "\xCE\xB1", "\xE2\x80\x94", "\xE4\xB8\xAD",
                                "\xF0\x9F\x98\x80"};
  auto characters = [](std::string_view line) {
    size_t col = 0;
    for (unsigned char c : line) col = c == '\t' ? col / 8 * 8 + 8 : col + ((c & 0xC0) != 0x80);
    return col;
  };
  for (int round = 0; round < 8; ++round) {
    std::string text;
    while (text.size() < 30000) {
      size_t length = pick(4) == 0 ? pick(2000) : pick(200);
      std::string line;
      for (size_t n = 0; n < length; ++n) {
        size_t k = pick(12);
        line += k < 8 ? pieces[k] : k < 11 ? " " : "\t";
      }
      while (!line.empty() && blank(line.back())) line.pop_back();
      text += (line.empty() ? "z" : line) + "\n";
    }
    for (unsigned width : {10u, 33u, 80u}) {
      std::string where = "round " + std::to_string(round) + ", width " + std::to_string(width);
      std::string got = wrap(text, width, true);
      EXPECT_EQ(without_blanks(got), without_blanks(text)) << where;
      for (std::string_view line : lines_of(got)) {
        ASSERT_LE(characters(line), width) << where;
        ASSERT_FALSE(!line.empty() && (static_cast<unsigned char>(line[0]) & 0xC0) == 0x80) << where;
      }
      EXPECT_EQ(wrap(got, width, true), got) << where;
    }
  }
}

}  // namespace
