#include "markup/text_run.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "streams/stream.h"
#include "streams/stream_testing.h"
#include "streams/test_support.h"

namespace {

// Runs of every length from 0 to past kShortRun, each taken from a source
// that may be read only to the run's end or well past it, written one
// after the other; the work stream must end up as stream_put_bytes leaves
// it, also when its memory runs out somewhere along the way.
TEST(TextRun, StoresWhatStreamPutBytesStores) {
  std::string source;
  for (int i = 0; i < 4096; ++i) source += static_cast<char>('a' + i % 26 + (i % 7 == 0 ? 128 : 0));
  const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
  for (size_t limit : {size_t{0}, size_t{100}, size_t{1000}, size_t{4097}}) {
    stream_set_work_memory_limit(limit);
    Stream* fast = stream_open("__test_fast__", "wb type=memory");
    Stream* plain = stream_open("__test_plain__", "wb type=memory");
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(plain, nullptr);
    size_t at = 0;
    for (int round = 0; round < 8; ++round) {
      for (size_t n = 0; n <= kShortRun + 3; ++n) {
        for (bool room_past_end : {false, true}) {
          at = (at + 37) % (source.size() - 2 * kShortRun);
          if (room_past_end) {
            put_text_run(fast, bytes + at, n, source.size() - at);
          } else {
            // A block of exactly n bytes, so that a sanitized build sees a
            // read past it.
            std::vector<unsigned char> exact(bytes + at, bytes + at + n);
            put_text_run(fast, exact.data(), n, n);
          }
          stream_put_bytes(plain, bytes + at, n);
        }
      }
    }
    EXPECT_EQ(stream_has_error(fast), stream_has_error(plain)) << "limit " << limit;
    stream_close(fast);
    stream_close(plain);
    stream_set_work_memory_limit(0);
    std::string got = work_stream_bytes("__test_fast__");
    std::string want = work_stream_bytes("__test_plain__");
    EXPECT_GT(want.size(), 0u);
    EXPECT_EQ(got, want) << "limit " << limit;
    stream_remove("__test_fast__");
    stream_remove("__test_plain__");
  }
}

// A disk file in text mode stores LF as CR LF: the short path must leave
// such a Stream to stream_put_bytes.
TEST(TextRun, DiskFileInTextMode) {
  const std::string path = testing::TempDir() + "zeb_text_run.txt";
  Stream* s = stream_open(path.c_str(), "w");
  ASSERT_NE(s, nullptr);
  const std::string source = "a\nb" + std::string(64, 'x');
  put_text_run(s, reinterpret_cast<const unsigned char*>(source.data()), 3, source.size());
  stream_close(s);
  std::ifstream f(path, std::ios::binary);
  std::string disk((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  EXPECT_EQ(disk, "a\r\nb") << show_bytes(disk);
}

}  // namespace
