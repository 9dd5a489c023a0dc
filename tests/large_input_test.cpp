// An HTML file larger than 2 GiB, end to end: no size or offset may be held
// in 32 bits anywhere from the disk read to the last pass. CTest gives it the
// label "large"; it is built only with ZEB_LARGE_TESTS=ON and run with
// "ctest -L large". Its scratch file, sparse, goes under TMPDIR.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "zeb_process.h"

namespace {

const std::string kZeb = ZEB_BINARY;

void write_at(int fd, uint64_t offset, const std::string& bytes) {
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
            static_cast<ssize_t>(bytes.size()));
}

TEST(LargeInput, TextBeforeAtAndAfterTheTwoGiBMarkComesThrough) {
  // A sparse file of NUL bytes, which become spaces and then vanish as
  // trailing white space, with text at its start, across the 2 GiB mark and
  // at its end. Sparse, so it takes next to no disk space.
  const uint64_t two_gib = uint64_t{1} << 31;
  const uint64_t size = two_gib + (16u << 20);
  TempDir tmp;
  int fd = open(tmp.path("big.html").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
  write_at(fd, 0, "<P>head<a href=first>\n");
  write_at(fd, two_gib - 6, "\n<b>mid</b><A HREF=second>\n");
  write_at(fd, size - 5, "\ntail");
  ASSERT_EQ(close(fd), 0);

  // Well under a minute on a plain build; the deadline leaves room for a
  // sanitizer build and a busy machine.
  ZebRun run = run_program(kZeb, {"big.html", "out.txt", "links.txt"}, tmp.dir, "", {}, 800);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(read_file(tmp.path("out.txt")), "head\r\n\r\nmid\r\n\r\ntail\r\n");
  EXPECT_EQ(read_file(tmp.path("links.txt")), "<a href=first>\r\n<A HREF=second>\r\n");
}

}  // namespace
