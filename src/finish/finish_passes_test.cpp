#include "finish/finish_passes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "streams/byte_scan.h"
#include "streams/stream.h"
#include "streams/stream_testing.h"
#include "streams/test_support.h"

namespace {

using Pass = void (*)(Stream*, Stream*);

constexpr size_t kPiece = 10237;  // most bytes one line read of pass 4 takes

std::string xs(size_t n) { return std::string(n, 'x'); }

std::string run_in_memory(Pass pass, std::string_view input) {
  return run_pass_in_memory(input, [pass](Stream* in, Stream* out) { pass(in, out); });
}

// Reports the first byte where two outputs part, with a little context, so a
// failure on a 60 KB text stays readable.
void expect_same_bytes(const std::string& actual, const std::string& expected,
                       const std::string& context) {
  if (actual == expected) return;
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  size_t from = at < 16 ? 0 : at - 16;
  ADD_FAILURE() << context << ": outputs part at byte " << at << " (sizes " << actual.size()
                << " and " << expected.size() << ")\n  actual:   "
                << show_bytes(std::string_view(actual).substr(from, 40)) << "\n  expected: "
                << show_bytes(std::string_view(expected).substr(from, 40));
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
      {"last line without LF is dropped", "a\nb", "a\n"},
      // The line is taken as a zero-terminated string; the input never holds
      // a zero byte, but the bulk path must cut there all the same.
      {"zero byte ends the line", std::string("ab\0cd \n", 7), "ab\n"},
      {"full piece", xs(kPiece) + "\n", xs(kPiece) + "\n\n"},
      {"line of 10240", xs(10240) + "\n", xs(kPiece) + "\n" + xs(3) + "\n"},
      {"piece ends in blanks", xs(10230) + "       y\n", xs(10230) + "\ny\n"},
      {"blanks across the cut", xs(kPiece - 1) + "   \n", xs(kPiece - 1) + "\n\n"},
      {"two full pieces", xs(2 * kPiece) + "\n", xs(kPiece) + "\n" + xs(kPiece) + "\n\n"},
      // Only a read that finds the end drops its bytes: a full piece at the
      // end of the data is still written, a shorter tail is not.
      {"full piece at the end", "a\n" + xs(kPiece), "a\n" + xs(kPiece) + "\n"},
      {"short tail at the end", "a\n" + xs(kPiece - 1), "a\n"},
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

// Passes 4 to 5 in memory, then pass 6 into a text-mode disk file, as the
// driver runs them; returns the bytes stored in the file.
std::string finish_to_disk(std::string_view pass4_input) {
  std::string text = run_in_memory(drop_leading_breaks, run_in_memory(trim_line_ends, pass4_input));
  std::string path = scratch_file("");  // named after the process
  put_work_stream("__finish_in__", text);
  Stream* in = stream_open("__finish_in__", "r type=memory");
  Stream* out = stream_open(path.c_str(), "w");
  EXPECT_NE(in, nullptr);
  EXPECT_NE(out, nullptr);
  if (in && out) squeeze_blank_lines(in, out);
  if (in) stream_close(in);
  if (out) stream_close(out);
  stream_remove("__finish_in__");
  std::ifstream file(path, std::ios::binary);
  std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return stored;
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

// A failed read sets the error flag but never the end flag; each pass must
// still stop, with nothing written. A writer makes every read fail.
TEST(LineFinishing, ReadFailureEndsEachPass) {
  for (Pass pass : {trim_line_ends, drop_leading_breaks, squeeze_blank_lines}) {
    Stream* in = stream_open("__finish_source__", "wb type=memory");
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

// --- Bulk paths against the per-byte rules ---------------------------------
//
// Each model follows its pass's per-byte steps over a string. The passes run
// on the same text through a work stream (long runs, bulk paths), after a
// pushed-back bytes (per-byte first), and from a text-mode disk file read in
// chunks of various sizes, so that lines and runs straddle the end of what
// one peek shows.

bool white(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

std::string model_trim(std::string_view in) {
  std::string out;
  size_t pos = 0;
  for (;;) {
    std::string line;
    bool end = false;
    while (line.size() < kPiece) {
      if (pos == in.size()) {
        end = true;
        break;
      }
      line += in[pos++];
      if (line.back() == '\n') break;
    }
    if (end) return out;
    line = line.substr(0, line.find('\0'));  // the text ends at a zero byte
    while (!line.empty() && white(line.back())) line.pop_back();
    out += line;
    out += '\n';
  }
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
  for (size_t n : {kPiece - 2, kPiece - 1, kPiece, kPiece + 1, 2 * kPiece - 1, 2 * kPiece,
                   2 * kPiece + 1, 3 * kPiece + 5}) {
    inputs.push_back(xs(n) + "\n");
    inputs.push_back(xs(n) + " \r\n" + xs(n / 2) + "\n");
    std::string cut = xs(n) + "y\n";
    for (size_t at : {kPiece - 2, kPiece - 1, kPiece, kPiece + 1})
      if (at < cut.size() - 1) cut[at] = ' ';
    inputs.push_back(cut);
    inputs.push_back("a\n" + xs(n));  // no final LF
  }
  // Short texts whose second byte ends a run that the first began.
  for (const char* start : {"\nx\n\n\nb\n", "\rx\r\n", " \n", "\n\rz"}) inputs.push_back(start);
  // Runs of CRs and of LFs, long enough to cross chunk ends.
  std::string runs = "\r\n\r\r";
  for (size_t k = 1; k < 300; k += 7)
    runs += "a" + std::string(k, '\r') + "b" + std::string(k, '\n') + " \f";
  inputs.push_back(runs + "\n");
  // Random text over the bytes that matter, with few LFs (long lines) or
  // many (short lines and LF runs).
  const char alphabet[] = {'x', 'y', ' ', '\t', '\v', '\f', '\r', '\n', '\x80', '\xFF', '\0'};
  std::mt19937 random(20240601);
  const struct {
    int lf_per_mille;
    int size;
  } kinds[] = {{1, 60000}, {50, 60000}, {400, 60000}, {50, 4000}, {400, 4000}};
  for (const auto& kind : kinds) {
    std::string text;
    for (int i = 0; i < kind.size; ++i) {
      int pick = static_cast<int>(random() % 1000);
      text += pick < kind.lf_per_mille ? '\n' : alphabet[pick % sizeof alphabet];
    }
    inputs.push_back(text + "\n");
  }
  return inputs;
}

// Two bytes pushed back make the pass take its first two bytes one by one,
// with no run to peek at in between.
std::string run_after_unget(Pass pass, std::string_view input) {
  return run_pass_in_memory(input, [pass](Stream* in, Stream* out) {
    int first = stream_get(in);
    if (!stream_at_end(in)) {
      int second = stream_get(in);
      if (!stream_at_end(in)) stream_unget(in, second);
      stream_unget(in, first);
    }
    pass(in, out);
  });
}

// Writes `input` to a disk file and opens it in text mode with reads of at
// most `chunk` bytes (0: no limit). The pass sees the bytes the read filter
// delivers, not the file's; `delivered` receives those, read one by one.
Stream* open_disk_input(const std::string& path, std::string_view input, size_t chunk,
                        std::string* delivered) {
  {
    std::ofstream file(path, std::ios::binary);
    file.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  stream_set_read_chunk_limit(chunk);
  Stream* in = stream_open(path.c_str(), "r");
  if (in) {
    delivered->clear();
    for (int c = stream_get(in); !stream_at_end(in); c = stream_get(in))
      delivered->push_back(static_cast<char>(c));
    stream_close(in);
  }
  in = stream_open(path.c_str(), "r");
  stream_set_read_chunk_limit(0);
  return in;
}

void expect_disk_input_matches_model(Pass pass, std::string (*model)(std::string_view),
                                     std::string_view input, size_t chunk,
                                     const std::string& where) {
  std::string path = scratch_file("");  // named after the process
  std::string delivered;
  Stream* in = open_disk_input(path, input, chunk, &delivered);
  Stream* out = stream_open("__finish_out__", "wb type=memory");
  EXPECT_NE(in, nullptr) << where;
  EXPECT_NE(out, nullptr) << where;
  if (in && out) pass(in, out);
  if (in) stream_close(in);
  if (out) stream_close(out);
  std::remove(path.c_str());
  std::string result = work_stream_bytes("__finish_out__");
  stream_remove("__finish_out__");
  expect_same_bytes(result, model(delivered), where);
}

// Pass 6 writes each stretch up to a dropped LF in one piece, carrying the
// LF run from one stretch, block or peeked run to the next. Runs of LFs
// placed across the block boundary and cut by peeks of every small size
// must still keep exactly the first two LFs of each run; into a text-mode
// file, through writer buffers around the vector window, each LF kept
// becomes CR LF.
std::string squeeze_to_disk(std::string_view input, size_t buffer_size) {
  static unsigned char buffer[256];
  std::string path = ::testing::TempDir() + "zeb_squeeze_output.txt";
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

std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(SqueezeBlankLines, StretchesCutAnywhereKeepTwoLfsOfEachRun) {
  std::vector<std::string> inputs = tricky_inputs();
  for (size_t before : {kScanBlock - 3, kScanBlock - 2, kScanBlock - 1, kScanBlock})
    for (size_t lfs = 1; lfs <= 5; ++lfs)
      inputs.push_back(std::string(before, 'a') + std::string(lfs, '\n') + "b\n\n\n");
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::string expected = model_squeeze(inputs[i]);
    std::string where = "input " + std::to_string(i);
    for (size_t limit : {1, 2, 3, 17}) {
      stream_set_peek_limit(limit);
      std::string got = run_in_memory(squeeze_blank_lines, inputs[i]);
      stream_set_peek_limit(0);
      expect_same_bytes(got, expected, where + ", peeks of " + std::to_string(limit));
    }
    for (size_t buffer_size : {16, 17, 18, 19, 35, 256, 0})
      expect_same_bytes(squeeze_to_disk(inputs[i], buffer_size), crlf(expected),
                        where + ", text file, buffer " + std::to_string(buffer_size));
  }
}

TEST(LineFinishing, BulkPathsMatchPerByteRules) {
  struct PassModel {
    const char* name;
    Pass pass;
    std::string (*model)(std::string_view);
  };
  const PassModel passes[] = {
      {"trim_line_ends", trim_line_ends, model_trim},
      {"drop_leading_breaks", drop_leading_breaks, model_drop},
      {"squeeze_blank_lines", squeeze_blank_lines, model_squeeze},
  };
  std::vector<std::string> inputs = tricky_inputs();
  for (const PassModel& p : passes) {
    for (size_t i = 0; i < inputs.size(); ++i) {
      std::string expected = p.model(inputs[i]);
      std::string where = std::string(p.name) + ", input " + std::to_string(i);
      expect_same_bytes(run_in_memory(p.pass, inputs[i]), expected, where + ", work stream");
      expect_same_bytes(run_after_unget(p.pass, inputs[i]), expected, where + ", after unget");
      // One-byte reads cost a system call a byte: short texts only.
      for (size_t chunk : {1, 7, 4096, 0})
        if (chunk != 1 || inputs[i].size() <= 16384)
          expect_disk_input_matches_model(p.pass, p.model, inputs[i], chunk,
                                        where + ", disk chunks of " + std::to_string(chunk));
    }
  }
}

// Pass 4 looks at its input 64 bytes at a time. The same lines at every
// offset from a block start, in runs cut short as well, so that blanks
// reach back across a block start, an LF takes the first and the last place
// of a block, and a line of a piece's length ends on every side of a block.
TEST(TrimLineEnds, BlockBoundariesMatchPerByteRules) {
  std::string lines;
  for (size_t k = 0; k < 70; k += 3) lines += "x" + std::string(k, ' ') + "\n" + std::string(k, '\t') + "\n";
  const char zero_bytes[] = "ab  \ncd\0e  \nf \n\0 \n";
  lines += std::string(zero_bytes, sizeof zero_bytes - 1);
  for (size_t n : {kPiece - 2, kPiece - 1, kPiece, kPiece + 1})
    lines += xs(n) + "\n" + xs(n - 1) + " \n" + xs(n) + "   \n";
  for (size_t limit : {0, 64, 1000}) {
    stream_set_peek_limit(limit);
    for (size_t shift = 0; shift <= 64; ++shift) {
      std::string input = shift ? std::string(shift - 1, 'p') + "\n" + lines : lines;
      expect_same_bytes(run_in_memory(trim_line_ends, input), model_trim(input),
                        "shift " + std::to_string(shift) + ", runs of " + std::to_string(limit));
    }
  }
  stream_set_peek_limit(0);
}

}  // namespace
