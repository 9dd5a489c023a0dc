#include "streams/appender.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "streams/stream.h"
#include "streams/stream_testing.h"
#include "streams/test_support.h"

namespace {

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Every way of appending, mixed, into a work stream that has to grow many
// times: the content is exactly the bytes appended, in order.
TEST(Appender, WorkStreamGetsEveryByteInOrder) {
  Stream* out = stream_open("__append__", "wb type=memory");
  ASSERT_NE(out, nullptr);
  Appender a;
  appender_open(&a, out);
  std::string want;
  std::string source(64, 'x');  // append_short reads 32 bytes
  for (int i = 0; i < 20000; ++i) {
    char c = static_cast<char>('a' + i % 26);
    switch (i % 4) {
      case 0:
        append_byte(&a, static_cast<unsigned char>(c));
        want += c;
        break;
      case 1: {
        std::string run(static_cast<size_t>(i % 97), c);
        append_bytes(&a, bytes(run), run.size());
        want += run;
        break;
      }
      case 2: {
        source.replace(0, 32, std::string(32, c));
        size_t n = static_cast<size_t>(i % 33);
        append_short(&a, bytes(source), n);
        want += std::string(n, c);
        break;
      }
      case 3: {
        unsigned char* room = append_room(&a, 3);
        room[0] = room[1] = room[2] = static_cast<unsigned char>(c);
        a.cur += 2;  // keeps two of the three
        want += std::string(2, c);
        break;
      }
    }
  }
  EXPECT_EQ(appender_close(&a), 0);
  EXPECT_FALSE(stream_has_error(out));
  stream_close(out);
  EXPECT_TRUE(work_stream_bytes("__append__") == want);
  stream_remove("__append__");
}

// Out of memory: what fits is stored, the error flag is set, close says so,
// and later bytes are thrown away without harm.
TEST(Appender, ContentThatCannotGrowKeepsWhatFitAndFails) {
  stream_set_work_memory_limit(5000);
  Stream* out = stream_open("__append_full__", "wb type=memory");
  ASSERT_NE(out, nullptr);
  Appender a;
  appender_open(&a, out);
  std::string big(4999, 'a');
  append_bytes(&a, bytes(big), big.size());
  append_bytes(&a, bytes("bcd"), 3);
  EXPECT_TRUE(stream_has_error(out));
  std::string more(100000, 'z');
  append_bytes(&a, bytes(more), more.size());
  for (int i = 0; i < 50000; ++i) append_byte(&a, 'z');
  EXPECT_EQ(appender_close(&a), -1);
  stream_close(out);
  stream_set_work_memory_limit(0);
  EXPECT_TRUE(work_stream_bytes("__append_full__") == big + "b");
  stream_remove("__append_full__");
}

// A disk file in text mode: each LF stored as CR LF, staged bytes and a run
// longer than the stage in their order.
TEST(Appender, DiskFileInTextModeGetsCrLfInOrder) {
  std::string path = scratch_file("");
  Stream* out = stream_open(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  Appender a;
  appender_open(&a, out);
  std::string want;
  append_bytes(&a, bytes("one\n"), 4);
  want += "one\r\n";
  std::string long_run(3 * kAppendStage, 'L');
  long_run[kAppendStage] = '\n';
  append_bytes(&a, bytes(long_run), long_run.size());
  want += long_run.substr(0, kAppendStage) + "\r\n" + long_run.substr(kAppendStage + 1);
  append_byte(&a, '\n');
  want += "\r\n";
  EXPECT_EQ(appender_close(&a), 0);
  EXPECT_EQ(stream_close(out), 0);
  std::ifstream f(path, std::ios::binary);
  std::stringstream got;
  got << f.rdbuf();
  EXPECT_TRUE(got.str() == want);
  stream_remove(path.c_str());
}

// A Stream that cannot be written takes nothing: the error flag is set and
// close reports it.
TEST(Appender, ReaderRefusesEveryByte) {
  put_work_stream("__append_reader__", "kept");
  Stream* in = stream_open("__append_reader__", "rb type=memory");
  Appender a;
  appender_open(&a, in);
  append_bytes(&a, bytes("lost"), 4);
  EXPECT_EQ(appender_close(&a), -1);
  EXPECT_TRUE(stream_has_error(in));
  stream_close(in);
  EXPECT_EQ(work_stream_bytes("__append_reader__"), "kept");
  stream_remove("__append_reader__");
}

}  // namespace
