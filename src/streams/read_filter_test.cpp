#include "streams/read_filter.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "streams/test_support.h"

namespace {

constexpr int kCR = '\r';
constexpr int kSUB = 0x1A;

// The filter's rule applied to a whole file in one go, written the plain
// way: where the data ends, then CR LF -> LF.
std::string whole_file_rule(std::string file) {
  if (!file.empty() && file.back() == '\x1A') file.pop_back();
  std::string out;
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') continue;
    out.push_back(file[i]);
  }
  return out;
}

// One call of the filter. The output buffer is exactly as large as the
// contract asks, so that the sanitizer build sees a byte written past it.
struct Call {
  std::string delivered;
  int held;
  bool ended;
};

// Where the delivered bytes go: a buffer of their own, or in place over the
// chunk, which stands one byte into the buffer: filtered to the byte in
// front of it, or, as the disk reader does when no byte is held, onto
// itself.
enum Placement { kApart, kInFront, kAsReader };
constexpr Placement kPlacements[] = {kApart, kInFront, kAsReader};

Call filter_once(const std::string& chunk, int held, bool final, Placement placement = kApart) {
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[chunk.size() + 1]);
  const unsigned char* in = reinterpret_cast<const unsigned char*>(chunk.data());
  unsigned char* out = buffer.get();
  if (placement != kApart) {
    if (!chunk.empty()) std::memcpy(buffer.get() + 1, chunk.data(), chunk.size());
    in = buffer.get() + 1;
    if (placement == kAsReader && held < 0) out = buffer.get() + 1;
  }
  ReadFilterResult r = read_filter(in, chunk.size(), &held, final, out);
  return Call{std::string(reinterpret_cast<const char*>(out), r.delivered), held, r.ended};
}

// Feeds `file` to the filter in chunks of the given sizes, as the disk
// reader does: chunk after chunk until one ends the data, then, if none
// did, the empty final chunk of a read that found nothing.
std::string filter_in_chunks(const std::string& file, const std::vector<size_t>& sizes, Placement placement) {
  std::string out;
  int held = -1;
  size_t at = 0;
  for (size_t size : sizes) {
    Call c = filter_once(file.substr(at, size), held, false, placement);
    at += size;
    out += c.delivered;
    held = c.held;
    if (c.ended) {
      EXPECT_EQ(held, -1) << "a byte held after the data ended";
      return out;
    }
  }
  Call c = filter_once("", held, true, placement);
  EXPECT_TRUE(c.ended);
  EXPECT_EQ(c.held, -1);
  return out + c.delivered;
}

TEST(ReadFilter, OneCallHoldsAndReleasesTheUndecidedByte) {
  const struct {
    const char* what;
    int held_in;
    std::string chunk;
    bool final;
    std::string delivered;
    int held_out;
    bool ended;
  } cases[] = {
      {"crlf in a chunk", -1, "a\r\nb", false, "a\nb", -1, false},
      {"cr cr lf", -1, "\r\r\n", false, "\r\n", -1, false},
      {"nul and high bytes", -1, std::string("\0\x80\xFF", 3), false, std::string("\0\x80\xFF", 3), -1,
       false},
      {"cr ends the chunk", -1, "a\r", false, "a", kCR, false},
      {"held cr meets lf", kCR, "\nb", false, "\nb", -1, false},
      {"held cr meets another byte", kCR, "b", false, "\rb", -1, false},
      {"held cr meets cr", kCR, "\r", false, "\r", kCR, false},
      {"held cr at the end", kCR, "", true, "\r", -1, true},
      {"held cr, empty chunk not final", kCR, "", false, "", kCR, false},
      {"sub ends the chunk", -1, "a\x1A", false, "a", kSUB, false},
      {"held sub is not the last byte", kSUB, "b", false, "\x1A" "b", -1, false},
      {"two subs, the second held", kSUB, "\x1A", false, "\x1A", kSUB, false},
      {"held sub at the end", kSUB, "", true, "", -1, true},
      {"final chunk with a cr", -1, "a\r", true, "a\r", -1, true},
      {"final chunk with a sub", -1, "a\x1A", true, "a", -1, true},
      {"sub in the middle", -1, "a\x1A" "b", false, "a\x1A" "b", -1, false},
      {"a sub inside the data ends nothing", -1, "a\r\nb\x1A" "c\x1A", false, "a\nb\x1A" "c", kSUB, false},
      {"held cr before a sub", kCR, "\x1A\n", false, "\r\x1A\n", -1, false},
  };
  for (const auto& c : cases) {
    for (Placement placement : kPlacements) {
      Call got = filter_once(c.chunk, c.held_in, c.final, placement);
      std::string what = std::string(c.what) + ", placement " + std::to_string(placement);
      EXPECT_EQ(show_bytes(got.delivered), show_bytes(c.delivered)) << what;
      EXPECT_EQ(got.held, c.held_out) << what;
      EXPECT_EQ(got.ended, c.ended) << what;
    }
  }
}

// Every file of up to six bytes over the bytes that matter, cut into chunks
// in every possible way, delivers what the rule gives for the whole file.
TEST(ReadFilter, EveryCutOfEveryShortFileDeliversTheWholeFileRule) {
  const char alphabet[] = {'\r', '\n', '\x1A', 'a'};
  for (size_t len = 0; len <= 6; ++len) {
    size_t files = 1;
    for (size_t i = 0; i < len; ++i) files *= sizeof alphabet;
    for (size_t code = 0; code < files; ++code) {
      std::string file;
      for (size_t i = 0, rest = code; i < len; ++i, rest /= sizeof alphabet)
        file.push_back(alphabet[rest % sizeof alphabet]);
      const std::string want = whole_file_rule(file);
      // Bit i of `cuts` set: a chunk ends after byte i.
      const size_t cut_patterns = len > 0 ? size_t{1} << (len - 1) : 1;
      for (size_t cuts = 0; cuts < cut_patterns; ++cuts) {
        std::vector<size_t> sizes;
        size_t start = 0;
        for (size_t i = 0; i < len; ++i) {
          if (i + 1 == len || (cuts >> i & 1)) {
            sizes.push_back(i + 1 - start);
            start = i + 1;
          }
        }
        for (Placement placement : kPlacements)
          ASSERT_EQ(show_bytes(filter_in_chunks(file, sizes, placement)), show_bytes(want))
              << "placement " << placement << " " << show_bytes(file)
              << ", cuts " << cuts;
      }
    }
  }
}

}  // namespace
