// A GrowArray whose memory runs out: it keeps what it holds, sets `failed`
// and takes nothing more. The failures come from the testing hook, which
// reaches the array through the memory table.
#include "bytes/grow_array.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "streams/stream_testing.h"

namespace {

std::vector<int> contents(const GrowArray<int>& a) { return std::vector<int>(a.data, a.data + a.size); }

constexpr int kMore[40] = {};

TEST(GrowArray, AGrowthWithoutMemoryKeepsWhatItHoldsAndTakesNothingMore) {
  struct Case {
    const char* what;
    size_t held;                    // values in the array before
    void (*grow)(GrowArray<int>*);  // needs more than the array has room for
  } const cases[] = {
      {"the first push", 0, [](GrowArray<int>* a) { a->push_back(7); }},
      {"a push at full capacity", 16, [](GrowArray<int>* a) { a->push_back(7); }},
      {"an append past the room left", 10, [](GrowArray<int>* a) { a->append(kMore, 10); }},
      {"an append of more than doubling", 16, [](GrowArray<int>* a) { a->append(kMore, 40); }},
      {"copies past the room left", 12, [](GrowArray<int>* a) { a->append_copies(5, 9); }},
      {"a reserve", 16, [](GrowArray<int>* a) { EXPECT_FALSE(a->reserve(17)); }},
  };
  for (const Case& c : cases) {
    GrowArray<int> a;
    for (size_t i = 0; i < c.held; ++i) a.push_back(static_cast<int>(100 + i));
    const std::vector<int> held = contents(a);
    const size_t capacity = a.capacity;
    ASSERT_FALSE(a.failed) << c.what;

    stream_fail_allocation(1);
    c.grow(&a);
    EXPECT_EQ(stream_fail_allocation(0), 0u) << c.what << ": the array asked for no memory";
    EXPECT_TRUE(a.failed) << c.what;
    EXPECT_EQ(contents(a), held) << c.what;
    EXPECT_EQ(a.capacity, capacity) << c.what;

    // Memory is there again, but the array stays as it was: what the
    // pass makes of it is told by `failed`, not by a text with a hole.
    a.push_back(1);
    a.append(kMore, 40);
    a.append_copies(2, 3);
    EXPECT_FALSE(a.reserve(capacity + 1)) << c.what;
    EXPECT_EQ(contents(a), held) << c.what;
    a.release();
  }
}

// Each growth is one allocation, and a size that no memory can hold fails
// without one.
TEST(GrowArray, GrowsInOneAllocationAndRefusesASizeBeyondMemory) {
  GrowArray<int> a;
  stream_fail_allocation(3);
  for (int i = 0; i < 32; ++i) a.push_back(i);  // room for 16, then 32
  EXPECT_EQ(stream_fail_allocation(0), 1u);
  EXPECT_FALSE(a.failed);
  ASSERT_EQ(a.size, 32u);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(a[static_cast<size_t>(i)], i);

  stream_fail_allocation(1);
  EXPECT_FALSE(a.reserve(SIZE_MAX / sizeof(int) + 1));
  EXPECT_EQ(stream_fail_allocation(0), 1u);  // not asked for
  EXPECT_TRUE(a.failed);
  EXPECT_EQ(a.size, 32u);
  a.release();
}

}  // namespace
