#include "finish/third_lf_scan.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

size_t scan(size_t (*f)(const unsigned char*, size_t), const std::string& s, size_t size) {
  return f(reinterpret_cast<const unsigned char*>(s.data()), size);
}

// Runs of one to four LFs starting at every offset of buffers around the
// vector windows; a guard of LFs after the end must never be seen.
TEST(ThirdLfScan, EveryRunAtEveryOffset) {
  for (size_t size = 0; size <= 70; ++size) {
    for (size_t at = 0; at <= size; ++at) {
      for (size_t len = 1; len <= 4; ++len) {
        std::string buf(size, 'x');
        buf += "\n\n\n";
        for (size_t k = at; k < at + len && k < size; ++k) buf[k] = '\n';
        size_t want = len >= 3 && at + 3 <= size ? at + 2 : size;
        ASSERT_EQ(scan(scan_third_lf_scalar, buf, size), want) << "size " << size << " at " << at << " len " << len;
        ASSERT_EQ(scan(scan_third_lf, buf, size), want) << "size " << size << " at " << at << " len " << len;
      }
    }
  }
}

// Texts where LFs come often, so that pairs sit at every window edge.
TEST(ThirdLfScan, RandomTextsAgreeWithScalar) {
  std::mt19937 rng(3);
  for (int round = 0; round < 5000; ++round) {
    size_t size = rng() % 200;
    unsigned lf_percent = 20 + rng() % 60;
    std::string buf(size, 'a');
    for (char& c : buf) c = rng() % 100 < lf_percent ? '\n' : (rng() % 2 ? '\r' : 'a');
    for (size_t from = 0; from < size && from < 20; from += 3)
      ASSERT_EQ(scan(scan_third_lf, buf.substr(from), size - from),
                scan(scan_third_lf_scalar, buf.substr(from), size - from))
          << "size " << size - from;
  }
}

}  // namespace
