#include "markup/text_out.h"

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

unsigned char stage[kTextStage];

// Runs of every length from 0 to past kShortRun, from a source that may be
// read only to the run's end or well past it, between single bytes, strings
// (which end at their first zero byte) and blocks larger than the stage,
// through both writers: the work streams must end up the same, also when
// their memory runs out somewhere along the way.
TEST(TextOut, StagedStoresWhatDirectStores) {
  std::string source;
  for (size_t i = 0; i < 3 * kTextStage; ++i) source += static_cast<char>('a' + i % 26 + (i % 7 == 0 ? 128 : 0));
  const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
  for (size_t limit : {size_t{0}, size_t{100}, size_t{5000}, kTextStage + 7, 3 * kTextStage}) {
    stream_set_work_memory_limit(limit);
    Stream* staged_stream = stream_open("__test_staged__", "wb type=memory");
    Stream* direct_stream = stream_open("__test_direct__", "wb type=memory");
    ASSERT_NE(staged_stream, nullptr);
    ASSERT_NE(direct_stream, nullptr);
    StagedText staged{staged_stream, stage};
    DirectText direct{direct_stream};
    size_t at = 0;
    for (int round = 0; round < 40; ++round) {
      for (size_t n = 0; n <= kShortRun + 3; ++n) {
        at = (at + 37) % (source.size() - 2 * kTextStage);
        staged.put_run(bytes + at, n, source.size() - at);
        direct.put_run(bytes + at, n, source.size() - at);
        // A block of exactly n bytes, so that a sanitized build sees a read
        // past it.
        std::vector<unsigned char> exact(bytes + at, bytes + at + n);
        staged.put_run(exact.data(), n, n);
        direct.put_run(exact.data(), n, n);
        staged.put(static_cast<int>(n) + 250);
        direct.put(static_cast<int>(n) + 250);
      }
      staged.put_string("a\nb\0c");
      direct.put_string("a\nb\0c");
      size_t big = round % 3 == 0 ? kTextStage + 1 : round % 3 == 1 ? kTextStage - 5 : 300;
      staged.put_bytes(bytes + at, big);
      direct.put_bytes(bytes + at, big);
    }
    staged.flush();
    EXPECT_EQ(stream_has_error(staged_stream), stream_has_error(direct_stream)) << "limit " << limit;
    stream_close(staged_stream);
    stream_close(direct_stream);
    stream_set_work_memory_limit(0);
    std::string got = work_stream_bytes("__test_staged__");
    std::string want = work_stream_bytes("__test_direct__");
    EXPECT_GT(want.size(), 0u);
    EXPECT_TRUE(got == want) << "limit " << limit << ": " << got.size() << " bytes against " << want.size();
    stream_remove("__test_staged__");
    stream_remove("__test_direct__");
  }
}

// A disk file in text mode stores LF as CR LF, also for the staged bytes.
TEST(TextOut, DiskFileInTextMode) {
  const std::string path = testing::TempDir() + "zeb_text_out.txt";
  Stream* s = stream_open(path.c_str(), "w");
  ASSERT_NE(s, nullptr);
  StagedText text{s, stage};
  const std::string source = "a\nb" + std::string(64, 'x');
  text.put_run(reinterpret_cast<const unsigned char*>(source.data()), 3, source.size());
  text.put('\n');
  text.flush();
  stream_close(s);
  std::ifstream f(path, std::ios::binary);
  std::string disk((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  EXPECT_EQ(disk, "a\r\nb\r\n") << show_bytes(disk);
}

}  // namespace
