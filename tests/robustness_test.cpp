// Pathological inputs end to end: each must come through complete and in
// time. The sizes are chosen so that a pass doing more than a bounded amount
// of work per input byte (rescanning a tag after overflow, re-reading pushed
// back text, looking back over a run of line breaks) blows the time limit by
// a wide margin, while a linear one stays far below it.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zeb_process.h"

// A sanitizer build, and a cross build under an emulator, run several times
// slower; their limits and their largest input are scaled for that.
#if defined(__SANITIZE_ADDRESS__)
#define ZEB_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEB_SANITIZED 1
#endif
#endif

namespace {

const std::string kZeb = ZEB_BINARY;

#if defined(ZEB_EMULATOR)
// The slowest case has taken 15 s under qemu-s390x with both cores busy
// with other work; a pass that is not linear would take hours.
constexpr double kSecondsPerCase = 80;
constexpr size_t kLongLine = 24u << 20;
#elif defined(ZEB_SANITIZED)
constexpr double kSecondsPerCase = 40;
constexpr size_t kLongLine = 24u << 20;
#else
constexpr double kSecondsPerCase = 10;
constexpr size_t kLongLine = 100u << 20;
#endif

// A line read takes at most this many bytes, so a longer line of text
// reaches the text file cut into lines of this length.
constexpr size_t kPiece = 10237;

const std::string kCommentMessage = "!! EOF found - HTML comment may not be terminated !!\r\n";

std::string repeat(const std::string& unit, size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// The text file for one line of text with no white space at all: pieces of
// kPiece bytes, each a line of its own.
std::string in_pieces(const std::string& line) {
  std::string out;
  for (size_t at = 0; at < line.size(); at += kPiece) out += line.substr(at, kPiece) + "\r\n";
  return out;
}

// Where two byte strings first differ, for failure messages that stay short
// when the strings are megabytes long.
size_t first_difference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

struct Case {
  const char* name;
  std::string html;
  std::string text;   // file2
  std::string links;  // file3
};

std::vector<Case> cases() {
  std::vector<Case> all;
  // Tags cut off at the limit: every tag is given back as text, none is
  // captured, and the '<' that ends each cut-off tag starts the next one.
  std::string lts(2'000'000, '<');
  all.push_back({"'<' with no '>'", lts, in_pieces(lts), ""});
  // Comments cut off at the limit: each "<!--" adds two stored dashes, so a
  // comment takes 5118 of them before the limit; each cut-off comment, and
  // the one the end of input cuts short, writes the message. The message
  // ends with a line break, so the text ends with an empty line.
  const size_t openings = 1'000'000;
  all.push_back({"'<!--' with no '>'", repeat("<!--", openings),
                 repeat(kCommentMessage, (openings + 5117) / 5118) + "\r\n", ""});
  // A tag of 10 MiB that holds a link: cut off, given back as text, never
  // captured; its '>' is then plain text too.
  std::string tag = "<a href=" + std::string(10u << 20, 'h') + ">";
  all.push_back({"a 10 MiB tag", tag, in_pieces(tag), ""});
  // Complete link tags, many of them: one record each, no text.
  all.push_back({"500000 link tags", repeat("<a href=x>", 500'000), "", repeat("<a href=x>\r\n", 500'000)});
  all.push_back({"a million '<P>'", "x" + repeat("<P>", 1'000'000) + "y", "x\r\n\r\ny\r\n", ""});
  // References that end at once: each pushes back the '&' of the next.
  std::string amps(1'000'000, '&');
  all.push_back({"'&' alone", amps, in_pieces(amps), ""});
  std::string hashes = repeat("&#", 500'000);
  all.push_back({"'&#' alone", hashes, in_pieces(hashes), ""});
  // Leading zeros are dropped as they are read, however many there are.
  all.push_back({"'&#' and ten million zeros", "&#" + std::string(10'000'000, '0'), "&#\r\n", ""});
  all.push_back({"'&#x' and ten million zeros", "&#x" + std::string(10'000'000, '0'), "&#X\r\n", ""});
  std::string line(kLongLine, 'a');
  all.push_back({"one long line", line, in_pieces(line), ""});
  all.push_back({"ten million LFs", "x" + std::string(10'000'000, '\n') + "y", "x\r\n\r\ny\r\n", ""});
  // LF CR LF CR ...: every CR but the last is read with the LF after it.
  all.push_back({"LF and CR alternating", "a" + repeat("\n\r", 5'000'000) + "b", "a\r\n\r\nb\r\n", ""});
  // A CR inside a line splits it; the CR LF at each line's end is read as LF.
  all.push_back({"stray CRs", repeat(repeat("x\r", 999) + "x\r\n", 2'500),
                 repeat("x\r\n", 2'500'000) + "\r\n", ""});
  std::string ff(1u << 20, '\xFF');
  all.push_back({"0xFF bytes", ff, in_pieces(ff), ""});
  return all;
}

TEST(Robustness, PathologicalInputsComeThroughInLinearTime) {
  TempDir tmp;
  for (const Case& c : cases()) {
    write_file(tmp.path("in.html"), c.html);
    auto start = std::chrono::steady_clock::now();
    // A pass that is far too slow is stopped at twice the limit, so that
    // it fails this case instead of stalling the run.
    ZebRun run = run_program(kZeb, {"in.html", "out.txt", "links.txt"}, tmp.dir, "", {}, 2 * kSecondsPerCase);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.output, "") << c.name;
    EXPECT_LT(took.count(), kSecondsPerCase) << c.name;
    std::string text = read_file(tmp.path("out.txt"));
    EXPECT_TRUE(text == c.text) << c.name << ": text of " << text.size() << " bytes, expected "
                                << c.text.size() << ", first difference at " << first_difference(text, c.text);
    std::string links = read_file(tmp.path("links.txt"));
    EXPECT_TRUE(links == c.links) << c.name << ": links of " << links.size() << " bytes, expected "
                                  << c.links.size() << ", first difference at "
                                  << first_difference(links, c.links);
  }
}

}  // namespace
