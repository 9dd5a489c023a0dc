// A disk file beyond 2 GiB and 4 GiB read through the stream module. In a
// 32-bit process this needs 64-bit file offsets: without them the file cannot
// even be opened or measured. Only the read is tested here (a page that large
// does not fit a 32-bit address space as a work stream), so the test runs in
// seconds on every architecture.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "streams/stream.h"

namespace {

constexpr uint64_t kTwoGiB = uint64_t{1} << 31;
constexpr uint64_t kFourGiB = uint64_t{1} << 32;

struct Mark {
  uint64_t offset;  // in the file
  std::string bytes;
};

// A sparse file of `size` bytes, NUL but for the marks: it takes next to no
// disk space.
bool make_sparse_file(const std::string& path, uint64_t size, const std::vector<Mark>& marks) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
  for (const Mark& m : marks)
    ok = ok && pwrite(fd, m.bytes.data(), m.bytes.size(), static_cast<off_t>(m.offset)) ==
                   static_cast<ssize_t>(m.bytes.size());
  return close(fd) == 0 && ok;
}

struct Delivered {
  uint64_t count = 0;                             // bytes delivered
  std::vector<std::pair<uint64_t, char>> other;   // every byte but NUL, with its position
  bool error = false;
};

// Whether the `n` bytes at `p` are all NUL: eight bytes at a time, a plain
// loop that an emulator translates into a few host instructions, where
// memcmp against a block of zeros runs an order of magnitude slower under
// qemu-s390x and took most of this test's time there.
bool all_nul(const unsigned char* p, size_t n) {
  uint64_t any = 0;
  size_t i = 0;
  for (; i + sizeof any <= n; i += sizeof any) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    any |= word;
  }
  for (; i < n; ++i) any |= p[i];
  return any == 0;
}

// Reads the whole Stream in chunks, as pass 1 does, and notes every byte
// that is not NUL. A chunk of NUL bytes only is passed over whole.
Delivered read_all(Stream* s) {
  static unsigned char chunk[2 * kDiskBufferSize + 1];
  Delivered d;
  for (;;) {
    long got = stream_read_into(s, chunk, sizeof chunk);
    if (got <= 0) break;
    size_t n = static_cast<size_t>(got);
    if (!all_nul(chunk, n)) {
      for (size_t i = 0; i < n; ++i)
        if (chunk[i] != 0) d.other.emplace_back(d.count + i, static_cast<char>(chunk[i]));
    }
    d.count += n;
  }
  d.error = stream_has_error(s);
  return d;
}

TEST(LargeFile, TextModeReadBeyondTwoAndFourGiB) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string dir = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/zeb_large_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/big.html";

  // Text at the start, across the 2 GiB mark, a CR LF pair split by the
  // 4 GiB mark (delivered as one LF), and a last line ending in the 0x1A
  // that text mode drops.
  const uint64_t size = kFourGiB + 4096;
  ASSERT_TRUE(make_sparse_file(path, size, {{0, "head"},
                                            {kTwoGiB - 1, "2G"},
                                            {kFourGiB - 1, "\r\n"},
                                            {size - 6, "tail\n\x1A"}}))
      << "cannot make a sparse file of " << size << " bytes in " << dir;

  Stream* s = stream_open(path.c_str(), "r");
  ASSERT_NE(s, nullptr) << "a file of more than 4 GiB cannot be opened";
  EXPECT_EQ(stream_source_size(s), size);
  Delivered d = read_all(s);
  stream_close(s);
  std::filesystem::remove_all(dir);

  EXPECT_FALSE(d.error);
  // The CR of the pair and the final 0x1A are not delivered.
  EXPECT_EQ(d.count, size - 2);
  const std::vector<std::pair<uint64_t, char>> expected = {
      {0, 'h'}, {1, 'e'}, {2, 'a'}, {3, 'd'},
      {kTwoGiB - 1, '2'}, {kTwoGiB, 'G'},
      {kFourGiB - 1, '\n'},
      {size - 7, 't'}, {size - 6, 'a'}, {size - 5, 'i'}, {size - 4, 'l'}, {size - 3, '\n'},
  };
  EXPECT_EQ(d.other, expected);
}

}  // namespace
