#include "streams/stream.h"
#include "streams/whole_input.h"
#include "streams/appender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "bytes/memory.h"
#include "bytes/content_memory.h"
#include "streams/stream_testing.h"
#include "streams/system_calls.h"
#include "streams/test_support.h"

namespace {

// A fresh folder per test, removed afterwards.
class DiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zeb_stream_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    stream_close_all();
    stream_set_read_chunk_limit(0);
    std::filesystem::remove_all(dir_);
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
};

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Every byte that stream_get delivers until the end flag.
std::string drain(Stream* s) {
  std::string out;
  for (int c = stream_get(s); !stream_at_end(s); c = stream_get(s)) {
    if (c < 0) {
      ADD_FAILURE() << "read failed";
      break;
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// The read rule applied to a whole file at once: a final 0x1A is not data;
// then CR LF is LF and every other byte stays.
std::string read_rule(std::string file) {
  if (!file.empty() && file.back() == '\x1A') file.pop_back();
  std::string out;
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') continue;
    out.push_back(file[i]);
  }
  return out;
}

std::string all_bytes() {
  std::string s;
  for (int c = 0; c < 256; ++c) s.push_back(static_cast<char>(c));
  return s;
}

// --- Work streams ---------------------------------------------------------

TEST(WorkStream, StoresEveryByteUnchangedInEveryMode) {
  const std::string bytes = all_bytes() + "\r\n\r\r\n\x1A";
  for (const char* wmode : {"w type=memory", "wb type=memory"}) {
    Stream* w = stream_open("__ws__", wmode);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(stream_put_string(w, "\r\n"), 2);
    for (size_t i = 2; i < bytes.size(); ++i)
      EXPECT_EQ(stream_put(w, static_cast<unsigned char>(bytes[i]) + 256 * 3),
                static_cast<unsigned char>(bytes[i]));
    EXPECT_EQ(stream_flush(w), 0);
    EXPECT_EQ(stream_close(w), 0);
    std::string expected = "\r\n" + bytes.substr(2);
    for (const char* rmode : {"r type=memory", "rb type=memory"}) {
      Stream* r = stream_open("__ws__", rmode);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(drain(r), expected) << wmode << " / " << rmode;
      stream_close(r);
    }
  }
  EXPECT_EQ(stream_remove("__ws__"), 0);
}

TEST(WorkStream, EndFlagOnlyAfterTheLastByteAndFFIsData) {
  put_work_stream("__ff__", "\xFF\xFF");
  Stream* r = stream_open("__ff__", "rb type=memory");
  EXPECT_EQ(stream_get(r), 0xFF);
  EXPECT_FALSE(stream_at_end(r));
  EXPECT_EQ(stream_get(r), 0xFF);
  EXPECT_FALSE(stream_at_end(r));
  EXPECT_EQ(stream_get(r), -1);
  EXPECT_TRUE(stream_at_end(r));
  EXPECT_FALSE(stream_has_error(r));
  EXPECT_EQ(stream_get(r), -1);
  EXPECT_TRUE(stream_at_end(r));
  stream_close(r);
  stream_remove("__ff__");
}

TEST(WorkStream, LifecycleOfOpensClosesAndRemoval) {
  // Never written: a read-mode open fails and creates nothing.
  EXPECT_EQ(stream_open("__life__", "r type=memory"), nullptr);
  EXPECT_EQ(stream_remove("__life__"), -1);

  Stream* w = stream_open("__life__", "w type=memory");
  ASSERT_NE(w, nullptr);
  stream_put_string(w, "abc");
  // Open for writing: a second writer and a removal fail, content unchanged.
  EXPECT_EQ(stream_open("__life__", "wb type=memory"), nullptr);
  EXPECT_EQ(stream_remove("__life__"), -1);
  stream_close(w);

  // Several readers at once, each from position 0; content kept after close.
  Stream* r1 = stream_open("__life__", "rb type=memory");
  Stream* r2 = stream_open("__life__", "r type=memory");
  ASSERT_NE(r1, nullptr);
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(stream_get(r1), 'a');
  EXPECT_EQ(drain(r2), "abc");
  EXPECT_EQ(drain(r1), "bc");
  EXPECT_EQ(stream_open("__life__", "w type=memory"), nullptr);  // still read
  EXPECT_EQ(stream_remove("__life__"), -1);
  stream_close(r1);
  stream_close(r2);
  EXPECT_EQ(work_stream_bytes("__life__"), "abc");

  // A write-mode open of a closed work stream empties it.
  w = stream_open("__life__", "wb type=memory");
  ASSERT_NE(w, nullptr);
  stream_close(w);
  EXPECT_EQ(work_stream_bytes("__life__"), "");

  EXPECT_EQ(stream_remove("__life__"), 0);
  EXPECT_EQ(stream_open("__life__", "rb type=memory"), nullptr);
}

TEST(WorkStream, NamesAreExactAfterTrailingWhiteSpaceIsCut) {
  put_work_stream("__Name__ \t\r\n\v\f", "x");
  EXPECT_EQ(work_stream_bytes("__Name__"), "x");
  EXPECT_EQ(stream_open("__name__", "r type=memory"), nullptr);  // case matters
  EXPECT_EQ(stream_open(" __Name__", "r type=memory"), nullptr);  // leading kept
  EXPECT_EQ(stream_remove("__Name__  "), 0);

  for (const char* bad : {"", "  ", ",x", ", "}) {
    EXPECT_EQ(stream_open(bad, "w type=memory"), nullptr) << "'" << bad << "'";
    EXPECT_EQ(stream_open(bad, "w"), nullptr) << "'" << bad << "'";
    EXPECT_EQ(stream_remove(bad), -1) << "'" << bad << "'";
  }
}

TEST(WorkStream, UnknownModeStringsAreRefused) {
  for (const char* mode : {"", "a", "r+", "rt", "w+", "wb  type=memory", "w type=disk", "R"})
    EXPECT_EQ(stream_open("__mode__", mode), nullptr) << mode;
}

TEST(WorkStream, ContentThatCannotGrowFailsAndKeepsWhatWasWritten) {
  stream_set_work_memory_limit(5000);
  Stream* w = stream_open("__full__", "wb type=memory");
  ASSERT_NE(w, nullptr);
  std::string big(4999, 'a');
  EXPECT_EQ(stream_put_string(w, big.c_str()), 4999);
  EXPECT_EQ(stream_put_string(w, "bcd"), 1);  // one more byte fits
  EXPECT_TRUE(stream_has_error(w));
  EXPECT_EQ(stream_put(w, 'x'), -1);
  EXPECT_EQ(stream_put_string(w, "x"), -1);
  EXPECT_EQ(stream_flush(w), -1);
  stream_close(w);
  stream_set_work_memory_limit(0);
  EXPECT_EQ(work_stream_bytes("__full__"), big + "b");
  stream_remove("__full__");
}

TEST(WorkStream, ReserveSucceedsWhenTheRoomIsAlreadyThere) {
  Stream* w = stream_open("__reserve__", "wb type=memory");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(stream_reserve(w, 0), 0);
  EXPECT_EQ(stream_reserve(w, 10000), 0);
  EXPECT_EQ(stream_reserve(w, 10000), 0);  // nothing to grow
  EXPECT_EQ(stream_reserve(w, 10), 0);
  EXPECT_EQ(stream_put_string(w, "kept"), 4);
  stream_close(w);
  EXPECT_EQ(work_stream_bytes("__reserve__"), "kept");
  stream_remove("__reserve__");
}

TEST(WorkStream, OpensThatRunOutOfMemoryFailAndChangeNothing) {
  put_work_stream("__old__", "old");
  // Each allocation of an open fails in turn, until the open needs no more.
  size_t failures = 0;
  for (size_t n = 1;; ++n) {
    stream_fail_allocation(n);
    Stream* fresh = stream_open("__new__", "w type=memory");
    Stream* reader = stream_open("__old__", "r type=memory");
    stream_fail_allocation(0);
    bool all_opened = fresh && reader;
    if (fresh) stream_close(fresh);
    if (reader) stream_close(reader);
    EXPECT_EQ(work_stream_bytes("__old__"), "old") << "allocation " << n;
    if (all_opened) break;
    ++failures;
    if (!fresh) {
      EXPECT_EQ(stream_open("__new__", "r type=memory"), nullptr) << "allocation " << n;
    }
    stream_remove("__new__");
  }
  EXPECT_GE(failures, 3u);  // the Stream, the work stream and its name
  stream_remove("__new__");
  stream_remove("__old__");
}

// --- Reading operations ---------------------------------------------------

// The hook counts the stream module's allocations and those of the rest of
// the program (bytes/memory.h) in one sequence: whichever kind the n-th is,
// that one fails, and only that one.
TEST(FailAllocation, CountsTheStreamModuleAndTheRestOfTheProgramAsOne) {
  struct Kind {
    const char* what;
    bool (*allocates)();  // one allocation, given back at once; false when it failed
  } const kinds[] = {
      {"memory_allocate", [] {
         void* p = memory_allocate(24);
         memory_free(p);
         return p != nullptr;
       }},
      {"a stream's allocate", [] {
         void* p = system_calls->allocate(24);
         std::free(p);
         return p != nullptr;
       }},
      {"memory_resize_block", [] {
         size_t capacity = 0;
         unsigned char* p = memory_resize_block(nullptr, &capacity, 0, 24);
         memory_release_block(p, capacity);
         return p != nullptr;
       }},
      {"a stream's allocate_zeroed", [] {
         void* p = system_calls->allocate_zeroed(24);
         std::free(p);
         return p != nullptr;
       }},
      {"a work stream's content", [] {
         size_t capacity = 0;
         unsigned char* p = system_calls->resize_content(nullptr, &capacity, 0, 24);
         content_free(p, capacity);
         return p != nullptr;
       }},
  };
  constexpr size_t kCount = sizeof kinds / sizeof kinds[0];
  for (size_t n = 1; n <= kCount + 1; ++n) {
    stream_fail_allocation(n);
    for (size_t i = 0; i < kCount; ++i)
      EXPECT_EQ(kinds[i].allocates(), i + 1 != n) << kinds[i].what << " as allocation " << i + 1 << ", failing " << n;
    // Past the end of the sequence, the failure is still to come.
    EXPECT_EQ(stream_fail_allocation(0), n <= kCount ? 0u : 1u) << "failing " << n;
  }
  // What is left counts the allocations of both kinds made so far.
  stream_fail_allocation(10);
  for (const Kind& k : kinds) EXPECT_TRUE(k.allocates()) << k.what;
  EXPECT_EQ(stream_fail_allocation(0), 10 - kCount);
}

TEST(StreamUnget, TwoBytesComeBackLastInFirstOut) {
  put_work_stream("__unget__", "z");
  Stream* r = stream_open("__unget__", "rb type=memory");
  EXPECT_EQ(stream_get(r), 'z');
  EXPECT_EQ(stream_get(r), -1);
  EXPECT_TRUE(stream_at_end(r));
  EXPECT_EQ(stream_unget(r, -1), -1);  // refused, flags unchanged
  EXPECT_TRUE(stream_at_end(r));
  EXPECT_EQ(stream_unget(r, 'a' + 256), 'a');  // low 8 bits, end flag cleared
  EXPECT_FALSE(stream_at_end(r));
  EXPECT_EQ(stream_unget(r, 0xFF), 0xFF);
  EXPECT_EQ(stream_unget(r, 'c'), -1);  // a third is refused
  EXPECT_FALSE(stream_has_error(r));
  EXPECT_EQ(stream_get(r), 0xFF);
  EXPECT_EQ(stream_get(r), 'a');
  EXPECT_FALSE(stream_at_end(r));
  EXPECT_EQ(stream_get(r), -1);
  EXPECT_TRUE(stream_at_end(r));
  stream_close(r);
  stream_remove("__unget__");
}

TEST(StreamDirection, WrongDirectionSetsTheErrorFlagForGood) {
  Stream* w = stream_open("__dir__", "wb type=memory");
  EXPECT_EQ(stream_get(w), -1);
  EXPECT_TRUE(stream_has_error(w));
  EXPECT_FALSE(stream_at_end(w));
  EXPECT_EQ(stream_put(w, 'a'), -1);  // the error flag stays
  EXPECT_EQ(stream_unget(w, 'a'), -1);
  stream_close(w);

  Stream* r = stream_open("__dir__", "rb type=memory");
  EXPECT_EQ(stream_put(r, 'a'), -1);
  EXPECT_TRUE(stream_has_error(r));
  EXPECT_EQ(stream_get(r), -1);
  EXPECT_FALSE(stream_at_end(r));
  stream_close(r);
  stream_remove("__dir__");
}

TEST(StreamGetLine, LinesPiecesAndTheEnd) {
  put_work_stream("__lines__", "ab\n\ncdefg\nhij");
  Stream* r = stream_open("__lines__", "rb type=memory");
  char buf[16];
  const struct {
    int n;
    const char* expect;  // null: the call returns null
    bool at_end;
  } steps[] = {
      {1, "", false},       // a single zero, nothing read
      {16, "ab\n", false},  // up to and with the LF
      {16, "\n", false},
      {4, "cde", false},    // n-1 bytes of a longer line
      {4, "fg\n", false},
      {16, "hij", true},    // last line without LF: end flag already set
      {16, nullptr, true},
  };
  for (const auto& step : steps) {
    char* got = stream_get_line(r, buf, step.n);
    if (step.expect) {
      ASSERT_EQ(got, buf);
      EXPECT_STREQ(buf, step.expect);
    } else {
      EXPECT_EQ(got, nullptr);
    }
    EXPECT_EQ(stream_at_end(r), step.at_end) << step.n;
  }
  EXPECT_FALSE(stream_has_error(r));
  EXPECT_EQ(stream_get_line(r, buf, 0), nullptr);
  EXPECT_TRUE(stream_has_error(r));
  stream_close(r);
  stream_remove("__lines__");
}

TEST(StreamGetLine, PushedBackBytesComeFirst) {
  put_work_stream("__pb__", "c\nd");
  Stream* r = stream_open("__pb__", "rb type=memory");
  stream_unget(r, 'b');
  stream_unget(r, 'a');
  char buf[16];
  EXPECT_STREQ(stream_get_line(r, buf, 16), "abc\n");
  EXPECT_STREQ(stream_get_line(r, buf, 16), "d");
  stream_close(r);
  stream_remove("__pb__");
}

TEST(StreamGetLine, LongLinesComeInPiecesOfTheLimitLessOne) {
  std::string line(10237, 'x');
  put_work_stream("__long__", line + "\n" + std::string(10240, 'y') + "\n");
  Stream* r = stream_open("__long__", "rb type=memory");
  static char buf[10240];
  EXPECT_STREQ(stream_get_line(r, buf, 10238), line.c_str());
  EXPECT_STREQ(stream_get_line(r, buf, 10238), "\n");
  EXPECT_EQ(std::string(stream_get_line(r, buf, 10238)), std::string(10237, 'y'));
  EXPECT_STREQ(stream_get_line(r, buf, 10238), "yyy\n");
  EXPECT_EQ(stream_get_line(r, buf, 10238), nullptr);
  EXPECT_TRUE(stream_at_end(r));
  stream_close(r);
  stream_remove("__long__");
}

TEST(StreamReadInto, TakesPushedBackBytesThenTheContent) {
  put_work_stream("__into__", "hello");
  Stream* r = stream_open("__into__", "rb type=memory");
  unsigned char buf[16];
  ASSERT_EQ(stream_read_into(r, buf, 3), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf), 3), "hel");
  EXPECT_EQ(stream_get(r), 'l');
  stream_unget(r, 'L');
  ASSERT_EQ(stream_read_into(r, buf, sizeof buf), 2);  // a pushed-back byte goes first
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf), 2), "Lo");
  EXPECT_FALSE(stream_at_end(r));
  EXPECT_EQ(stream_read_into(r, buf, sizeof buf), 0);
  EXPECT_TRUE(stream_at_end(r));
  EXPECT_EQ(stream_read_into(r, buf, 1), -1);  // no room for a held byte and one more
  EXPECT_TRUE(stream_has_error(r));
  stream_close(r);
  stream_remove("__into__");
}

// A whole input is every byte the reader has left, with the end flag set
// after it; it cannot be had from a Stream whose bytes are not one block.
TEST(WholeInput, IsWhatIsLeftAndEndsTheReading) {
  put_work_stream("__whole__", "abcdef");
  Stream* r = stream_open("__whole__", "rb type=memory");
  EXPECT_EQ(stream_get(r), 'a');
  WholeInput in = stream_take_whole(r);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.bytes.begin()), static_cast<size_t>(in.bytes.end() - in.bytes.begin())), "bcdef");
  EXPECT_TRUE(stream_at_end(r));
  EXPECT_EQ(stream_get(r), -1);
  stream_close(r);

  r = stream_open("__whole__", "rb type=memory");
  stream_unget(r, 'x');
  in = stream_take_whole(r);
  EXPECT_EQ(in.bytes.begin(), in.bytes.end());
  EXPECT_TRUE(stream_has_error(r));
  stream_close(r);
  Stream* w = stream_open("__whole__", "wb type=memory");
  in = stream_take_whole(w);
  EXPECT_EQ(in.bytes.begin(), in.bytes.end());
  EXPECT_TRUE(stream_has_error(w));
  stream_close(w);
  stream_remove("__whole__");

  // An empty work stream has no memory at all; reading it, and passing its
  // end, must not make a pointer of an offset from nothing.
  put_work_stream("__empty__", "");
  r = stream_open("__empty__", "rb type=memory");
  stream_release_behind(r);
  in = stream_take_whole(r);
  EXPECT_EQ(in.bytes.begin(), in.bytes.end());
  EXPECT_FALSE(stream_has_error(r));
  whole_input_passed(&in, in.bytes.end());
  stream_close(r);
  stream_remove("__empty__");
}

// A reader that gives back what it has passed still sees every byte ahead of
// it, and gives nothing back while another reader of the same work stream
// may still need it.
TEST(WholeInput, ReleaseBehindLeavesEveryUnreadByteInPlace) {
  std::string content(11u << 20, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + (i * 7 + (i >> 13)) % 26);
  put_work_stream("__release__", content);
  for (bool alone : {false, true}) {
    Stream* r = stream_open("__release__", "rb type=memory");
    Stream* other = alone ? nullptr : stream_open("__release__", "rb type=memory");
    stream_release_behind(r);
    WholeInput in = stream_take_whole(r);
    ASSERT_EQ(static_cast<size_t>(in.bytes.end() - in.bytes.begin()), content.size());
    std::mt19937 rng(7);
    bool all_ahead_kept = true;
    for (size_t at = 0; at < content.size(); at += 1 + rng() % (1u << 20)) {
      whole_input_passed(&in, in.bytes.begin() + at);
      all_ahead_kept = all_ahead_kept && std::memcmp(in.bytes.begin() + at, content.data() + at, content.size() - at) == 0;
    }
    EXPECT_TRUE(all_ahead_kept) << (alone ? "alone" : "with another reader");
    if (other) {
      EXPECT_TRUE(drain(other) == content);
      stream_close(other);
    }
    stream_close(r);
  }
  stream_remove("__release__");
}

// Copies a work stream into another as a pass does: the reader gives back
// what it has passed while the writer appends in uneven runs.
void copy_as_a_pass(const char* from, const char* to, size_t reserve, unsigned seed) {
  Stream* out = stream_open(to, "wb type=memory");
  Stream* r = stream_open(from, "rb type=memory");
  ASSERT_NE(out, nullptr);
  ASSERT_NE(r, nullptr);
  stream_release_behind(r);
  ASSERT_EQ(stream_reserve(out, reserve), 0);
  WholeInput in = stream_take_whole(r);
  Appender a;
  appender_open(&a, out);
  std::mt19937 rng(seed);
  for (const unsigned char* at = in.bytes.begin(); at < in.bytes.end();) {
    size_t left = static_cast<size_t>(in.bytes.end() - at);
    size_t n = std::min<size_t>(left, rng() % 3 == 0 ? 1 + rng() % 40 : 1 + rng() % (3u << 20));
    append_bytes(&a, at, n);
    at += n;
    whole_input_passed(&in, at);
  }
  EXPECT_EQ(appender_close(&a), 0);
  stream_close(r);
  stream_close(out);
  stream_discard_content(from);
}

// Pages a reader gave back go under the room a writer opens next: a chain of
// copies, each writer reserving the whole, about half, or nothing (so that
// its content grows past room that such pages went under), must hand on
// every byte unchanged.
TEST(WholeInput, PagesGivenBackCarryNoBytesIntoTheNextContent) {
  std::string content(23u << 20, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + (i * 11 + (i >> 12)) % 26);
  put_work_stream("__chain0__", content);
  const size_t reserves[] = {content.size() / 2, content.size(), 0, content.size() + 4096};
  const char* names[] = {"__chain0__", "__chain1__", "__chain2__", "__chain3__", "__chain4__"};
  for (size_t step = 0; step < 4; ++step) {
    copy_as_a_pass(names[step], names[step + 1], reserves[step], static_cast<unsigned>(step) + 1);
    EXPECT_TRUE(work_stream_bytes(names[step + 1]) == content) << "after copy " << step + 1;
  }
  for (const char* name : names) stream_remove(name);
}

// --- Disk files -----------------------------------------------------------

TEST_F(DiskTest, TextModeWriteStoresEachLFAsCRLF) {
  struct Case {
    std::string put;
    std::string stored;
  };
  const Case cases[] = {
      {"a\nb", "a\r\nb"},
      {"\r\n", "\r\r\n"},
      {"\r", "\r"},
      {"\n\n", "\r\n\r\n"},
      {std::string("\0\x1A\xFF", 3), std::string("\0\x1A\xFF", 3)},
  };
  for (const Case& c : cases) {
    // Through put, put_string and put_bytes, with a tiny buffer so that the
    // rule meets every buffer boundary.
    for (int way = 0; way < 3; ++way) {
      std::string p = path("out.txt");
      Stream* w = stream_open(p.c_str(), "w");
      ASSERT_NE(w, nullptr);
      static unsigned char small[16];
      ASSERT_EQ(stream_set_buffer(w, small, sizeof small), 0);
      std::string text;
      for (int rep = 0; rep < 7; ++rep) text += c.put;
      const unsigned char* b = reinterpret_cast<const unsigned char*>(text.data());
      if (way == 0) {
        for (unsigned char ch : text) EXPECT_EQ(stream_put(w, ch), ch);
      } else if (way == 1 && text.find('\0') == std::string::npos) {
        EXPECT_EQ(stream_put_string(w, text.c_str()), static_cast<int>(text.size()));
      } else {
        EXPECT_EQ(stream_put_bytes(w, b, text.size()), static_cast<long>(text.size()));
      }
      EXPECT_EQ(stream_close(w), 0);
      std::string expected;
      for (int rep = 0; rep < 7; ++rep) expected += c.stored;
      EXPECT_EQ(show_bytes(read_file(p)), show_bytes(expected)) << "way " << way;
    }
  }
}

TEST_F(DiskTest, WriteModeCreatesOrEmpties) {
  std::string p = path("f.txt");
  write_file(p, "old content");
  Stream* w = stream_open((p + " \t").c_str(), "w");  // trailing blanks cut
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(read_file(p), "");
  stream_close(w);
  EXPECT_EQ(stream_open(path("missing/f.txt").c_str(), "w"), nullptr);
  EXPECT_EQ(stream_open(path("missing.txt").c_str(), "r"), nullptr);
  EXPECT_EQ(stream_open(dir_.c_str(), "r"), nullptr);
  EXPECT_EQ(stream_open(dir_.c_str(), "w"), nullptr);
}

struct ReadCase {
  const char* name;
  std::string file;
  std::string delivered;
};

const ReadCase kReadCases[] = {
    {"crlf", "a\r\nb\r\n", "a\nb\n"},
    {"lone cr", "a\rb", "a\rb"},
    {"cr cr lf", "a\r\r\nb", "a\r\nb"},
    {"final cr", "ab\r", "ab\r"},
    {"only cr", "\r", "\r"},
    {"lf cr", "\n\r", "\n\r"},
    {"final sub", "ab\x1A", "ab"},
    {"only sub", "\x1A", ""},
    {"two final subs", "a\x1A\x1A", "a\x1A"},
    {"inner sub", "a\x1A" "b", "a\x1A" "b"},
    {"cr then final sub", "a\r\x1A", "a\r"},
    {"crlf then final sub", "a\r\n\x1A", "a\n"},
    {"cr sub lf", "\r\x1A\n", "\r\x1A\n"},
    {"empty", "", ""},
    {"nul and high bytes", std::string("\0\x80\xFF\r\n", 5), std::string("\0\x80\xFF\n", 4)},
};

TEST_F(DiskTest, TextModeReadFilterWhateverTheChunkSize) {
  for (const ReadCase& c : kReadCases) {
    for (size_t chunk : {1, 2, 3, 5, 0}) {
      std::string p = path("in.txt");
      write_file(p, c.file);
      stream_set_read_chunk_limit(chunk);
      Stream* r = stream_open(p.c_str(), "r");
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(show_bytes(drain(r)), show_bytes(c.delivered)) << c.name << ", chunk " << chunk;
      EXPECT_FALSE(stream_has_error(r));
      stream_close(r);
    }
  }
}

TEST_F(DiskTest, BinaryModeDeliversAndStoresBytesUnchanged) {
  const std::string bytes = "a\r\nb\r\x1A\n\x1A";
  std::string p = path("bin.dat");
  Stream* w = stream_open(p.c_str(), "wb");
  stream_put_string(w, bytes.c_str());
  stream_close(w);
  EXPECT_EQ(show_bytes(read_file(p)), show_bytes(bytes));
  for (size_t chunk : {1, 0}) {
    stream_set_read_chunk_limit(chunk);
    Stream* r = stream_open(p.c_str(), "rb");
    EXPECT_EQ(show_bytes(drain(r)), show_bytes(bytes));
    stream_close(r);
  }
}

TEST_F(DiskTest, FinalCRIsDeliveredAndTheNextReadReportsTheEnd) {
  std::string p = path("cr.txt");
  write_file(p, "\r");
  for (size_t chunk : {1, 0}) {
    stream_set_read_chunk_limit(chunk);
    Stream* r = stream_open(p.c_str(), "r");
    EXPECT_EQ(stream_get(r), '\r');
    EXPECT_FALSE(stream_at_end(r));
    EXPECT_EQ(stream_get(r), -1);
    EXPECT_TRUE(stream_at_end(r));
    stream_close(r);
  }
}

TEST_F(DiskTest, RandomFilesMatchTheOneShotRuleAtEveryChunkSize) {
  std::mt19937 rng(12345);
  const char alphabet[] = {'\r', '\n', '\x1A', 'a', '\0', '\xFF'};
  for (int round = 0; round < 200; ++round) {
    std::string file;
    size_t len = rng() % 40;
    for (size_t i = 0; i < len; ++i) file.push_back(alphabet[rng() % sizeof alphabet]);
    std::string p = path("rand.txt");
    write_file(p, file);
    stream_set_read_chunk_limit(1 + rng() % 6);
    Stream* r = stream_open(p.c_str(), "r");
    // Mix bulk and single-byte reads.
    std::string got;
    for (;;) {
      if (rng() % 2) {
        unsigned char buf[8];
        long n = stream_read_into(r, buf, 2 + rng() % 7);
        if (n <= 0) break;
        got.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
        continue;
      }
      int c = stream_get(r);
      if (stream_at_end(r)) break;
      got.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(show_bytes(got), show_bytes(read_rule(file))) << show_bytes(file);
    stream_close(r);
  }
}

TEST_F(DiskTest, LargeFileAcrossManyBuffers) {
  std::string file;
  for (int i = 0; i < 200000; ++i) file += (i % 3 == 0) ? "line\r\n" : (i % 3 == 1 ? "x\r" : "\n");
  std::string p = path("big.txt");
  write_file(p, file);
  Stream* r = stream_open(p.c_str(), "r");
  EXPECT_EQ(stream_source_size(r), file.size());
  EXPECT_EQ(drain(r), read_rule(file));
  stream_close(r);
}

// A pipe is read as a disk file of the bytes it gives: only a 0x1A that is
// the last of them is dropped.
TEST_F(DiskTest, APipeIsReadAsAFileOfTheSameBytes) {
  const std::string cases[] = {"ab\x1A" "cd", "a\r\nb\r\x1A\n", "ab\x1A", "a\x1A\x1A", "ab", "x\r"};
  for (const std::string& sent : cases) {
    const std::string file = path("same.txt");
    write_file(file, sent);
    Stream* f = stream_open(file.c_str(), "r");
    ASSERT_NE(f, nullptr);
    const std::string from_file = drain(f);
    stream_close(f);
    EXPECT_EQ(show_bytes(from_file), show_bytes(read_rule(sent)));
    for (size_t chunk : {1, 0}) {
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      ASSERT_EQ(write(fds[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
      close(fds[1]);
      stream_set_read_chunk_limit(chunk);
      std::string name = "/proc/self/fd/" + std::to_string(fds[0]);
      Stream* r = stream_open(name.c_str(), "r");
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(show_bytes(drain(r)), show_bytes(from_file)) << "chunks of " << chunk;
      stream_close(r);
      close(fds[0]);
    }
  }
}

TEST_F(DiskTest, SecondWriterOfAnOpenFileIsRefusedAndTheFileKept) {
  std::string input = path("page.html");
  write_file(input, "<p>keep me</p>\n");
  ASSERT_EQ(symlink(input.c_str(), path("sym.html").c_str()), 0);
  ASSERT_EQ(link(input.c_str(), path("hard.html").c_str()), 0);

  Stream* r = stream_open(input.c_str(), "r");
  ASSERT_NE(r, nullptr);
  for (const char* other : {"page.html", "sym.html", "hard.html"}) {
    EXPECT_EQ(stream_open(path(other).c_str(), "w"), nullptr) << other;
    EXPECT_EQ(read_file(input), "<p>keep me</p>\n") << other;
  }
  // Reading it twice is fine.
  Stream* r2 = stream_open(path("sym.html").c_str(), "r");
  EXPECT_NE(r2, nullptr);
  stream_close(r2);

  // Two writers of one file: the second is refused, the first keeps going.
  Stream* w = stream_open(path("out.txt").c_str(), "w");
  ASSERT_NE(w, nullptr);
  stream_put_string(w, "first\n");
  EXPECT_EQ(stream_open(path("out.txt").c_str(), "w"), nullptr);
  stream_close(w);
  EXPECT_EQ(read_file(path("out.txt")), "first\r\n");

  // Once closed, the file may be written again.
  stream_close(r);
  w = stream_open(input.c_str(), "w");
  EXPECT_NE(w, nullptr);
  stream_close(w);
}

TEST_F(DiskTest, CharacterDevicesMayBeOpenedTwice) {
  Stream* a = stream_open("/dev/null", "w");
  Stream* b = stream_open("/dev/null", "w");
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  stream_close(a);
  stream_close(b);
}

TEST_F(DiskTest, FailedDiskWriteIsReported) {
  Stream* w = stream_open("/dev/full", "w");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(stream_put(w, 'a'), 'a');  // buffered
  EXPECT_EQ(stream_flush(w), -1);
  EXPECT_TRUE(stream_has_error(w));
  EXPECT_EQ(stream_put(w, 'b'), -1);
  EXPECT_EQ(stream_put_string(w, "cd"), -1);
  EXPECT_EQ(stream_close(w), -1);

  // A write that fills the buffer fails at once.
  w = stream_open("/dev/full", "w");
  std::string big(3 * kDiskBufferSize, 'x');
  long taken = stream_put_bytes(w, reinterpret_cast<const unsigned char*>(big.data()), big.size());
  EXPECT_LT(taken, static_cast<long>(big.size()));
  EXPECT_TRUE(stream_has_error(w));
  EXPECT_EQ(stream_close(w), -1);
}

TEST_F(DiskTest, OpensThatRunOutOfMemoryLeaveTheFileAsItWas) {
  std::string p = path("kept.txt");
  std::string missing = path("missing.txt");
  size_t failures = 0;
  for (const char* mode : {"w", "r"}) {
    write_file(p, "old text");
    for (size_t n = 1;; ++n) {
      stream_fail_allocation(n);
      Stream* s = stream_open(p.c_str(), mode);
      Stream* none = stream_open(missing.c_str(), "r");
      stream_fail_allocation(0);
      EXPECT_EQ(none, nullptr);
      if (s) {
        stream_close(s);
        break;
      }
      ++failures;
      EXPECT_EQ(read_file(p), "old text") << mode << ", allocation " << n;
      EXPECT_NE(access(missing.c_str(), F_OK), 0);
    }
  }
  // The name and the Stream for each mode, and a writer's buffer; a reader
  // gets its buffer with its first read.
  EXPECT_GE(failures, 5u);
}

TEST_F(DiskTest, AReaderWithoutMemoryForItsBufferFailsItsFirstRead) {
  std::string p = path("kept.txt");
  write_file(p, "old text");
  Stream* s = stream_open(p.c_str(), "r");
  ASSERT_NE(s, nullptr);
  stream_fail_allocation(1);
  EXPECT_EQ(stream_get(s), -1);
  stream_fail_allocation(0);
  EXPECT_TRUE(stream_has_error(s));
  EXPECT_FALSE(stream_at_end(s));
  EXPECT_EQ(stream_get(s), -1);  // the error flag stays
  stream_close(s);
  EXPECT_EQ(read_file(p), "old text");
}

TEST_F(DiskTest, FlushWritesWhatWasBufferedBeforeAMisuse) {
  std::string p = path("misused.txt");
  Stream* w = stream_open(p.c_str(), "w");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(stream_put_string(w, "abc\n"), 4);
  EXPECT_EQ(stream_get(w), -1);  // reading a writer sets the error flag
  EXPECT_EQ(stream_flush(w), -1);
  EXPECT_EQ(read_file(p), "abc\r\n");
  EXPECT_EQ(stream_put(w, 'd'), -1);
  EXPECT_EQ(stream_close(w), -1);
  EXPECT_EQ(read_file(p), "abc\r\n");

  // The flush at process end writes them too.
  w = stream_open(p.c_str(), "w");
  stream_put_string(w, "xyz");
  EXPECT_EQ(stream_unget(w, 'q'), -1);
  stream_close_all();
  EXPECT_EQ(read_file(p), "xyz");
}

TEST_F(DiskTest, PutBytesCountsNoByteThatAFailedWriteThrewAway) {
  static unsigned char small[16];
  std::string bytes(100, 'x');
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
  Stream* w = stream_open("/dev/full", "w");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(stream_set_buffer(w, small, sizeof small), 0);
  // Fifteen bytes fill the buffer; writing it out fails and loses them.
  EXPECT_EQ(stream_put_bytes(w, b, bytes.size()), -1);
  EXPECT_TRUE(stream_has_error(w));
  stream_close(w);

  w = stream_open("/dev/full", "w");
  ASSERT_EQ(stream_set_buffer(w, small, sizeof small), 0);
  EXPECT_EQ(stream_put_bytes(w, b, 15), 15);  // buffered: taken
  EXPECT_EQ(stream_put_bytes(w, b, 10), -1);  // the buffer cannot be written
  stream_close(w);
}

// A text-mode writer's buffer is written out where one stream_put per byte
// would write it: when fewer than two bytes of room are left. Onto a device
// that takes nothing, a bulk write is taken whole exactly when byte-by-byte
// puts would all succeed, and is refused (-1) otherwise; buffers large
// enough for the 16-byte copy steps, runs with LFs at their ends.
TEST_F(DiskTest, BulkWriteFillsTheBufferAsFarAsSinglePuts) {
  static unsigned char buffer[80];
  std::mt19937 rng(85);
  for (int round = 0; round < 400; ++round) {
    size_t buffer_size = 16 + rng() % 64;
    std::string text(rng() % 120, 'x');
    for (char& c : text) c = rng() % 5 == 0 ? '\n' : 'x';
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text.data());

    Stream* w = stream_open("/dev/full", "w");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(stream_set_buffer(w, buffer, buffer_size), 0);
    size_t single = 0;
    while (single < text.size() && stream_put(w, b[single]) >= 0) ++single;
    stream_close(w);

    w = stream_open("/dev/full", "w");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(stream_set_buffer(w, buffer, buffer_size), 0);
    long want = text.empty() ? 0 : single == text.size() ? static_cast<long>(text.size()) : -1;
    EXPECT_EQ(stream_put_bytes(w, b, text.size()), want)
        << "buffer " << buffer_size << ", " << show_bytes(text);
    stream_close(w);
  }
}

TEST_F(DiskTest, FailedDiskReadSetsTheErrorFlagNotTheEndFlag) {
  // Reading address 0 of the process's own memory fails with EIO.
  Stream* r = stream_open("/proc/self/mem", "r");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(stream_get(r), -1);
  EXPECT_TRUE(stream_has_error(r));
  EXPECT_FALSE(stream_at_end(r));
  EXPECT_EQ(stream_get(r), -1);
  EXPECT_FALSE(stream_at_end(r));
  stream_close(r);
}

TEST_F(DiskTest, RemoveSparesADiskFileThatSharesAWorkStreamName) {
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  write_file("__tmp__", "disk");
  put_work_stream("__tmp__", "memory");
  EXPECT_EQ(stream_remove("__tmp__"), 0);  // the work stream
  EXPECT_EQ(read_file("__tmp__"), "disk");
  EXPECT_EQ(stream_remove("__tmp__"), 0);  // now the disk file
  EXPECT_NE(access("__tmp__", F_OK), 0);
  EXPECT_EQ(stream_remove("__tmp__"), -1);  // neither
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(DiskTest, CloseAllFlushesEveryOpenStream) {
  std::string p = path("pending.txt");
  Stream* w = stream_open(p.c_str(), "w");
  stream_put_string(w, "unflushed\n");
  EXPECT_EQ(read_file(p), "");
  stream_close_all();
  EXPECT_EQ(read_file(p), "unflushed\r\n");
}

TEST_F(DiskTest, OwnBufferIsTakenOnlyBeforeFirstUse) {
  std::string p = path("b.txt");
  write_file(p, "a\r\nb");
  Stream* r = stream_open(p.c_str(), "r");
  static unsigned char buffer[64];
  EXPECT_EQ(stream_set_buffer(r, buffer, 8), -1);  // too small
  EXPECT_EQ(stream_set_buffer(r, buffer, sizeof buffer), 0);
  EXPECT_EQ(stream_get(r), 'a');
  EXPECT_EQ(stream_set_buffer(r, buffer, sizeof buffer), -1);  // in use
  EXPECT_EQ(drain(r), "\nb");
  stream_close(r);
  Stream* w = stream_open("__mem__", "w type=memory");
  EXPECT_EQ(stream_set_buffer(w, buffer, sizeof buffer), -1);
  stream_close(w);
  stream_remove("__mem__");
}

// Standard output on a character device, where the same-file rule lets a
// device be opened twice: a second Stream on standard output is refused all
// the same, and closing one leaves the descriptor open.
TEST_F(DiskTest, StandardOutputIsHeldByOneStreamAndStaysOpen) {
  std::fflush(stdout);
  int saved = dup(1);
  int null_fd = open("/dev/null", O_WRONLY);
  ASSERT_GE(null_fd, 0);
  dup2(null_fd, 1);
  close(null_fd);
  Stream* first = stream_open_standard("w");
  Stream* second = stream_open_standard("wb");
  Stream* named = stream_open("/dev/null", "w");
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(named, nullptr);
  stream_close(named);
  if (first) {
    EXPECT_EQ(stream_close(first), 0);
  }
  EXPECT_NE(fcntl(1, F_GETFD), -1);
  Stream* again = stream_open_standard("w");
  EXPECT_NE(again, nullptr);
  if (again) stream_close(again);
  dup2(saved, 1);
  close(saved);
  EXPECT_EQ(stream_open_standard("r type=memory"), nullptr);
}

}  // namespace
