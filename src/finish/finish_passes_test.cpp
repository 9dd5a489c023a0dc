#include "finish/finish_passes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "streams/stream.h"
#include "streams/test_support.h"

namespace {

using Pass = void (*)(Stream*, Stream*);

constexpr size_t kBlock = 64;           // the passes look at their input 64 bytes at a time
constexpr size_t kStretch = 32 * 1024;  // and write unchanged bytes in stretches of this size

std::string xs(size_t n) { return std::string(n, 'x'); }

// The bytes a pass may read past the end of its input are no part of it. The
// test's work stream holds LFs and blanks there, which a pass that took them
// for data would trim, cut or squeeze.
std::string past_end_bytes() {
  std::string bytes;
  while (bytes.size() < 2 * kBlock) bytes += "\n\n\n \t\r\n\r \n";
  return bytes;
}

std::string run_in_memory(Pass pass, std::string_view input) {
  // Writing the stream again keeps its memory and the bytes after the end.
  put_work_stream("__test_in__", std::string(input) + past_end_bytes());
  return run_pass_in_memory(input, [pass](Stream* in, Stream* out) { pass(in, out); });
}

// Reports the first byte where two outputs part, with a little context, so a
// failure on a 60 KB text stays readable.
void expect_same_bytes(const std::string& actual, const std::string& expected, const std::string& context) {
  if (actual == expected) return;
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  size_t from = at < 16 ? 0 : at - 16;
  ADD_FAILURE() << context << ": outputs part at byte " << at << " (sizes " << actual.size() << " and "
                << expected.size() << ")\n  actual:   " << show_bytes(std::string_view(actual).substr(from, 40))
                << "\n  expected: " << show_bytes(std::string_view(expected).substr(from, 40));
}

struct Case {
  const char* what;
  std::string input;
  std::string expected;
};

void check_cases(Pass pass, const std::vector<Case>& cases) {
  for (const Case& c : cases) expect_same_bytes(run_in_memory(pass, c.input), c.expected, c.what);
}

TEST(TrimLineEnds, Cases) {
  check_cases(trim_line_ends, {
      {"worked example", "\n\r\na  \n\n\n\nb\n", "\n\na\n\n\n\nb\n"},
      {"single LF", "\n", "\n"},
      {"empty input", "", ""},
      {"blanks and CR before LF", "x \t\r\n", "x\n"},
      {"white space alone", " \t\v\f\r\n", "\n"},
      {"CR inside a line stays", "a \rb\n", "a \rb\n"},
      {"leading white space stays", " \t\f\va\n", " \t\f\va\n"},
      {"FF and VT at the end go", "a\f\nb\v\n", "a\nb\n"},
      {"FF and VT inside stay", "a\fb\vc\n", "a\fb\vc\n"},
      {"high bytes are not white", "a\x80\nb\xA0\nc\xFF\n", "a\x80\nb\xA0\nc\xFF\n"},
      {"space after a high byte goes", "a\xFF \n", "a\xFF\n"},
      {"blanks of one line reach back over a block", "a" + std::string(200, ' ') + "\nb\n", "a\nb\n"},
      {"full piece", xs(kLinePiece) + "\n", xs(kLinePiece) + "\n\n"},
      {"line of 10240", xs(10240) + "\n", xs(kLinePiece) + "\n" + xs(3) + "\n"},
      {"piece ends in blanks", xs(10230) + "       y\n", xs(10230) + "\ny\n"},
      {"blanks across the cut", xs(kLinePiece - 1) + "   \n", xs(kLinePiece - 1) + "\n\n"},
      {"piece of blanks only", std::string(kLinePiece + 2, ' ') + "a\n", "\n  a\n"},
      {"two full pieces", xs(2 * kLinePiece) + "\n", xs(kLinePiece) + "\n" + xs(kLinePiece) + "\n\n"},
      // At the end of the data a piece is written when its LF or its full
      // length is there; a shorter tail is dropped.
      {"last line without LF is dropped", "a\nb", "a\n"},
      {"full piece at the end", "a\n" + xs(kLinePiece), "a\n" + xs(kLinePiece) + "\n"},
      {"full piece of blanks at the end", "a\n" + std::string(kLinePiece, ' '), "a\n\n"},
      {"short tail at the end", "a\n" + xs(kLinePiece - 1), "a\n"},
      {"tail after a cut", xs(kLinePiece + 5), xs(kLinePiece) + "\n"},
  });
}

// In UTF-8 a long line is cut at the start of a character, whatever the
// offset of the cut in its block: every byte stays, every piece is whole
// characters, and none is more than 3 bytes off kLinePiece bytes.
TEST(TrimLineEnds, Utf8PiecesEndWithWholeCharacters) {
  for (const char* character : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    for (size_t lead = 0; lead < 4; ++lead) {
      std::string line(lead, 'x');
      while (line.size() < 3 * kLinePiece) line += character;
      std::string text = run_in_memory(trim_utf8_line_ends, line + "\n");
      std::string joined;
      size_t start = 0;
      for (size_t lf = text.find('\n'); lf != std::string::npos; start = lf + 1, lf = text.find('\n', start)) {
        std::string piece = text.substr(start, lf - start);
        if (lf + 1 < text.size()) {
          EXPECT_LE(piece.size(), kLinePiece + 3) << character << " " << lead;
          EXPECT_GE(piece.size() + 3, kLinePiece) << character << " " << lead;
        }
        ASSERT_FALSE(piece.empty());
        EXPECT_NE(static_cast<unsigned char>(piece[0]) & 0xC0, 0x80) << "a piece begins inside a character";
        joined += piece;
      }
      EXPECT_EQ(joined, line) << character << " " << lead;
    }
  }
  // Without UTF-8 the cut stays at kLinePiece bytes.
  std::string text = run_in_memory(trim_line_ends, std::string(kLinePiece + 5, '\xA9') + "\n");
  EXPECT_EQ(text.find('\n'), kLinePiece);
}

// Where exactly the cut of a UTF-8 line goes when a character straddles
// it. The passes look at 64-byte blocks of the input: a line after "abcd\n"
// reaches its kLinePiece-th byte two bytes into a block (byte 10242 of the
// input), so the cut falls inside a character that starts at the block's
// first or second byte. The cut moves back to where the character starts
// when that stays in the block, after its first byte; a character that
// starts the block is kept whole in the piece instead, which is then up to
// 3 bytes longer.
TEST(TrimLineEnds, Utf8CutNearTheStartOfABlock) {
  const std::string euro = "\xE2\x82\xAC", e_acute = "\xC3\xA9", emoji = "\xF0\x9F\x98\x80";
  const std::string first = "abcd\n";  // the line to cut begins at byte 5
  const std::string tail = std::string(20, 'y') + "\n";
  static_assert(kLinePiece == 10237);
  check_cases(trim_utf8_line_ends, {
      {"a character that starts one byte into the block begins the next piece",
       first + xs(10236) + euro + tail, first + xs(10236) + "\n" + euro + tail},
      {"so does one of two bytes", first + xs(10236) + e_acute + tail, first + xs(10236) + "\n" + e_acute + tail},
      {"and one of four", first + xs(10236) + emoji + tail, first + xs(10236) + "\n" + emoji + tail},
      {"a character that starts the block stays in the piece", first + xs(10235) + euro + tail,
       first + xs(10235) + euro + "\n" + tail},
      {"of four bytes too", first + xs(10235) + emoji + tail, first + xs(10235) + emoji + "\n" + tail},
      {"a cut at the start of a character stays", first + xs(10237) + euro + tail,
       first + xs(10237) + "\n" + euro + tail},
  });
}

TEST(DropLeadingBreaks, Cases) {
  check_cases(drop_leading_breaks, {
      {"worked example", "\n\na\n\n\n\nb\n", "a\n\n\n\nb\n"},
      {"single LF", "\n", ""},
      {"breaks alone", "\r\n\r\r\n", ""},
      {"empty input", "", ""},
      {"leading blanks stay", " \ta\n", " \ta\n"},
      {"leading FF and VT stay", "\n\r\f\vx\n", "\f\vx\n"},
      {"CR inside a line splits it", "a \rb\n", "a \nb\n"},
      {"CR runs", "\ra\r\r\rb\r", "a\n\n\nb\n"},
      {"high bytes", "\n\xFF\r\x80\n", "\xFF\n\x80\n"},
  });
}

TEST(SqueezeBlankLines, Cases) {
  check_cases(squeeze_blank_lines, {
      {"four LFs keep two", "a\n\n\n\nb\n", "a\n\nb\n"},
      {"five LFs keep two", "a\n\n\n\n\nb", "a\n\nb"},
      {"two LFs stay", "a\n\nb\n\n", "a\n\nb\n\n"},
      {"LFs alone", "\n\n\n\n", "\n\n"},
      {"empty input", "", ""},
      {"CR ends a run", "\n\n\r\n\n\n", "\n\n\r\n\n"},
      {"high bytes", "\xFF\n\n\n\x80", "\xFF\n\n\x80"},
  });
}

// Pass 6 from a work stream into a text-mode disk file, written through a
// buffer of `buffer_size` bytes (0: the default); returns the bytes stored.
std::string squeeze_to_disk(std::string_view input, size_t buffer_size) {
  static unsigned char buffer[256];
  std::string path = scratch_file("");  // named after the process
  put_work_stream("__squeeze_in__", std::string(input) + past_end_bytes());
  put_work_stream("__squeeze_in__", input);
  Stream* in = stream_open("__squeeze_in__", "r type=memory");
  Stream* out = stream_open(path.c_str(), "w");
  EXPECT_NE(in, nullptr);
  EXPECT_NE(out, nullptr);
  if (out && buffer_size) {
    EXPECT_EQ(stream_set_buffer(out, buffer, buffer_size), 0);
  }
  if (in && out) squeeze_blank_lines(in, out);
  if (in) stream_close(in);
  if (out) stream_close(out);
  stream_remove("__squeeze_in__");
  std::ifstream file(path, std::ios::binary);
  std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return stored;
}

// Passes 4 and 5 in memory, then pass 6 into a text-mode file, as the driver
// runs them.
std::string finish_to_disk(std::string_view pass4_input) {
  return squeeze_to_disk(run_in_memory(drop_leading_breaks, run_in_memory(trim_line_ends, pass4_input)), 0);
}

TEST(LineFinishing, TextFileHoldsCrLfLines) {
  const Case cases[] = {
      {"worked example", "\n\r\na  \n\n\n\nb\n", "a\r\n\r\nb\r\n"},
      {"empty HTML", "\n", ""},
      {"blanks before CR LF", "x \t\r\n", "x\r\n"},
      {"space before an inner CR stays", "a \rb\n", "a \r\nb\r\n"},
      {"five LFs", "a\n\n\n\n\nb\n", "a\r\n\r\nb\r\n"},
  };
  for (const Case& c : cases) expect_same_bytes(finish_to_disk(c.input), c.expected, c.what);
}

// A pass reads a work stream open for reading, whole. Anything else (here a
// writer, and a disk file) gives it no byte and sets the error flag; each
// pass must then stop with nothing written.
TEST(LineFinishing, InputThatCannotBeTakenWholeWritesNothing) {
  std::string path = scratch_file("a\r\n\n\n\nb \n");
  for (Pass pass : {trim_line_ends, drop_leading_breaks, squeeze_blank_lines}) {
    for (bool disk : {false, true}) {
      Stream* in = disk ? stream_open(path.c_str(), "r") : stream_open("__finish_source__", "wb type=memory");
      Stream* out = stream_open("__finish_out__", "wb type=memory");
      ASSERT_NE(in, nullptr);
      ASSERT_NE(out, nullptr);
      pass(in, out);
      EXPECT_TRUE(stream_has_error(in));
      stream_close(in);
      stream_close(out);
      EXPECT_EQ(show_bytes(work_stream_bytes("__finish_out__")), "");
      stream_remove("__finish_source__");
      stream_remove("__finish_out__");
    }
  }
  std::remove(path.c_str());
}

// --- The passes against their per-byte rules -------------------------------
//
// Each model follows its pass's rule a byte or a piece at a time over a
// string; the passes work on masks of 64-byte blocks and copy stretches.

bool white(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

std::string model_trim(std::string_view in) {
  std::string out;
  for (size_t pos = 0; pos < in.size();) {
    std::string_view piece = in.substr(pos, kLinePiece);
    size_t lf = piece.find('\n');
    if (lf != std::string_view::npos) {
      piece = piece.substr(0, lf + 1);
    } else if (piece.size() < kLinePiece) {
      break;  // the data ends inside the piece
    }
    pos += piece.size();
    while (!piece.empty() && white(piece.back())) piece.remove_suffix(1);
    out += piece;
    out += '\n';
  }
  return out;
}

std::string model_drop(std::string_view in) {
  size_t pos = 0;
  while (pos < in.size() && (in[pos] == '\n' || in[pos] == '\r')) ++pos;
  std::string out;
  for (; pos < in.size(); ++pos) out += in[pos] == '\r' ? '\n' : in[pos];
  return out;
}

std::string model_squeeze(std::string_view in) {
  std::string out;
  int run = 0;
  for (char c : in) {
    if (c != '\n') {
      run = 0;
      out += c;
    } else if (++run < 3) {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> tricky_inputs() {
  std::vector<std::string> inputs;
  // Lines around one, two and three pieces, with white space at the cuts.
  for (size_t n : {kLinePiece - 2, kLinePiece - 1, kLinePiece, kLinePiece + 1, 2 * kLinePiece - 1,
                   2 * kLinePiece, 2 * kLinePiece + 1, 3 * kLinePiece + 5}) {
    inputs.push_back(xs(n) + "\n");
    inputs.push_back(xs(n) + " \r\n" + xs(n / 2) + "\n");
    std::string cut = xs(n) + "y\n";
    for (size_t at : {kLinePiece - 2, kLinePiece - 1, kLinePiece, kLinePiece + 1})
      if (at < cut.size() - 1) cut[at] = ' ';
    inputs.push_back(cut);
    inputs.push_back("a\n" + xs(n));  // no final LF
  }
  for (const char* start : {"\nx\n\n\nb\n", "\rx\r\n", " \n", "\n\rz"}) inputs.push_back(start);
  // Runs of CRs and of LFs, long enough to cross block ends.
  std::string runs = "\r\n\r\r";
  for (size_t k = 1; k < 300; k += 7) runs += "a" + std::string(k, '\r') + "b" + std::string(k, '\n') + " \f";
  inputs.push_back(runs + "\n");
  // Random text over the bytes that matter, with few LFs (long lines) or
  // many (short lines and LF runs); the long ones pass the copy stretch.
  const char alphabet[] = {'x', 'y', ' ', '\t', '\v', '\f', '\r', '\n', '\x80', '\xFF', '\x08', '\x0E'};
  std::mt19937 random(20240601);
  const struct {
    int lf_per_mille;
    int size;
  } kinds[] = {{1, 60000}, {50, 60000}, {400, 60000}, {50, 4000}, {400, 4000}, {900, 4000}};
  for (const auto& kind : kinds) {
    std::string text;
    for (int i = 0; i < kind.size; ++i) {
      int pick = static_cast<int>(random() % 1000);
      text += pick < kind.lf_per_mille ? '\n' : alphabet[pick % sizeof alphabet];
    }
    inputs.push_back(text + "\n");
    inputs.push_back(text);  // cut anywhere
  }
  return inputs;
}

struct PassModel {
  const char* name;
  Pass pass;
  std::string (*model)(std::string_view);
};
const PassModel kPasses[] = {
    {"trim_line_ends", trim_line_ends, model_trim},
    {"drop_leading_breaks", drop_leading_breaks, model_drop},
    {"squeeze_blank_lines", squeeze_blank_lines, model_squeeze},
};

void expect_passes_match_models(const std::vector<std::string>& inputs, const std::string& set) {
  for (const PassModel& p : kPasses)
    for (size_t i = 0; i < inputs.size(); ++i)
      expect_same_bytes(run_in_memory(p.pass, inputs[i]), p.model(inputs[i]),
                        std::string(p.name) + ", " + set + " " + std::to_string(i));
}

TEST(LineFinishing, PassesMatchPerByteRules) { expect_passes_match_models(tricky_inputs(), "input"); }

// Every byte value as the last byte before an LF and before the end of a
// piece, at the edges of a block: only the white space goes.
TEST(LineFinishing, EveryByteAtBlockEdges) {
  std::vector<std::string> inputs;
  for (int value = 0; value < 256; ++value) {
    if (value == '\n') continue;
    std::string c(1, static_cast<char>(value));
    for (size_t at : {kBlock - 2, kBlock - 1, kBlock, 2 * kBlock - 1}) {
      inputs.push_back(xs(at) + c + "\n" + c + c + "\n" + c);
      inputs.push_back(xs(at) + "\n" + xs(kLinePiece - 1) + c + "\n");
      inputs.push_back(xs(at) + "\n" + xs(kLinePiece - 2) + c + c + xs(at));
    }
  }
  expect_passes_match_models(inputs, "byte at a block edge");
}

// The same lines at every offset from a block start, so that blanks reach
// back across a block start, an LF takes the first and the last place of a
// block, and a line of about a piece's length ends on every side of a block.
TEST(LineFinishing, LinesAtEveryBlockOffset) {
  std::string lines;
  for (size_t k = 0; k < 70; k += 3) lines += "x" + std::string(k, ' ') + "\n" + std::string(k, '\t') + "\n";
  for (size_t n = kLinePiece - 2; n <= kLinePiece + 2; ++n)
    lines += xs(n) + "\n" + xs(n - 1) + " \n" + xs(n) + "   \n" + std::string(n, ' ') + "\n";
  std::vector<std::string> inputs;
  for (size_t shift = 0; shift <= kBlock; ++shift) {
    inputs.push_back(std::string(shift, 'p') + lines);
    // A last line of a piece's length ending at every place of a block.
    inputs.push_back(std::string(shift, 'p') + "\n" + xs(kLinePiece));
  }
  expect_passes_match_models(inputs, "shift");
}

// Runs of one to five LFs and CRs starting at every place around a block
// edge and around the end of a copy stretch, after leading breaks of each
// kind.
TEST(LineFinishing, BreakRunsAcrossBlockAndStretchEdges) {
  std::vector<std::string> inputs;
  for (size_t edge : {kBlock, 2 * kBlock, kStretch})
    for (size_t at = edge - 5; at <= edge + 2; ++at)
      for (size_t n = 1; n <= 5; ++n)
        for (const char* lead : {"", "\n\r", "\r\r\n\n"}) {
          std::string run_lf = lead + xs(at) + std::string(n, '\n') + "b\n\n\n";
          std::string run_cr = lead + xs(at) + std::string(n, '\r') + "b\r";
          inputs.push_back(run_lf);
          inputs.push_back(run_cr);
          inputs.push_back(run_lf.substr(0, std::strlen(lead) + at + n));  // the run ends the data
        }
  expect_passes_match_models(inputs, "run");
}

// Pass 6 writes file2: into a text-mode file each LF kept becomes CR LF,
// through disk buffers of sizes around the writer's vector step, with
// stretches short enough for the appender's stage and long ones that go to
// the writer as they stand.
TEST(SqueezeBlankLines, TextFileGetsCrLfOfTheLfsKept) {
  std::vector<std::string> inputs = tricky_inputs();
  for (size_t before : {kBlock - 3, kBlock - 1, kBlock})
    for (size_t lfs = 1; lfs <= 5; ++lfs) inputs.push_back(xs(before) + std::string(lfs, '\n') + "b\n\n\n");
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::string expected;
    for (char c : model_squeeze(inputs[i])) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (size_t buffer_size : {16, 17, 35, 256, 0})
      expect_same_bytes(squeeze_to_disk(inputs[i], buffer_size), expected,
                        "input " + std::to_string(i) + ", buffer " + std::to_string(buffer_size));
  }
}

}  // namespace
