#include "streams/lf_expand.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "streams/test_support.h"

namespace {

// The text-mode write of one byte at a time, the plain way: a byte is stored
// while two bytes of room are left, an LF as CR LF.
LfExpandResult per_byte(const std::string& src, size_t room, std::string* stored) {
  stored->clear();
  size_t i = 0;
  for (; i < src.size() && room - stored->size() >= 2; ++i) {
    if (src[i] == '\n') stored->push_back('\r');
    stored->push_back(src[i]);
  }
  return LfExpandResult{i, stored->size()};
}

// Runs one expansion into a buffer of exactly `room` bytes followed by guard
// bytes that must stay untouched, and checks it against the per-byte rule.
void expect_rule(LfExpandResult (*expand)(const unsigned char*, size_t, unsigned char*, size_t),
                 const char* name, const std::string& src, size_t room) {
  std::string want;
  LfExpandResult expected = per_byte(src, room, &want);
  std::string dst(room + 32, '\x55');
  LfExpandResult got = expand(reinterpret_cast<const unsigned char*>(src.data()), src.size(),
                              reinterpret_cast<unsigned char*>(&dst[0]), room);
  std::string where = std::string(name) + ": " + show_bytes(src).substr(0, 80) + ", room " + std::to_string(room);
  ASSERT_EQ(got.taken, expected.taken) << where;
  ASSERT_EQ(got.stored, expected.stored) << where;
  ASSERT_EQ(show_bytes(dst.substr(0, got.stored)), show_bytes(want)) << where;
  ASSERT_EQ(dst.substr(room), std::string(32, '\x55')) << where << ": written past the room";
}

void expect_both(const std::string& src, size_t room) { expect_rule(lf_expand, "lf_expand", src, room); }

// Every short length with an LF at every place (or none), at every room,
// so that each stretch meets each way it can end: an LF, the source or the
// room running short (also with the CR LF of an LF just fitting).
TEST(LfExpand, EveryLengthLfPlaceAndRoom) {
  for (size_t size = 0; size <= 40; ++size) {
    for (size_t at = 0; at <= size; ++at) {
      std::string src(size, 'x');
      if (at < size) src[at] = '\n';
      for (size_t room = 0; room <= 2 * size + 3; ++room) expect_both(src, room);
    }
  }
}

// Long texts go 64 bytes at a time while both ends are far: blocks of LFs
// only (each stores twice its size), of none, and LFs on the first and last
// byte of a block, at every room, so that the block steps hand over to the
// byte rule at each place near the room's end and near the source's end.
TEST(LfExpand, BlocksAtEveryRoom) {
  std::string every_third(300, 'y');
  for (size_t k = 0; k < every_third.size(); k += 3) every_third[k] = '\n';
  std::string block_edges(320, 'z');
  for (size_t k = 63; k + 1 < block_edges.size(); k += 64) block_edges[k] = block_edges[k + 1] = '\n';
  const std::string texts[] = {std::string(300, '\n'), std::string(300, 'x'), every_third, block_edges};
  for (const std::string& src : texts)
    for (size_t room = 0; room <= 2 * src.size() + 3; ++room) expect_both(src, room);
}

TEST(LfExpand, RandomTextsMatchThePerByteRule) {
  std::mt19937 rng(1616);
  const char alphabet[] = {'\n', '\r', 'a', '\0', '\xFF', '\x8A', ' ', '\x1A'};
  for (int round = 0; round < 2000; ++round) {
    size_t size = rng() % 700;
    unsigned sparse = 1 + rng() % 60;  // an LF or CR every ~sparse bytes
    std::string src(size, 'a');
    for (char& c : src) c = rng() % sparse == 0 ? alphabet[rng() % sizeof alphabet] : 'b';
    size_t room = rng() % 3 == 0 ? 2 * size + 2 : rng() % (2 * size + 3);
    expect_both(src, room);
  }
}

}  // namespace
