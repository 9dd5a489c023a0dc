// Finding the next byte a pass stops at. The passes move long stretches of
// bytes that need nothing done and stop only at a few ('<', '>', '&', '-',
// CR...); these find the next such byte 16 bytes at a time.
//
// Each returns the offset of the first byte of data[0, size) that is one of
// the bytes asked for, or size when there is none, and reads no byte outside
// data[0, size).
#ifndef ZEB_BYTES_SCAN_H_
#define ZEB_BYTES_SCAN_H_

#include <cstddef>
#include <cstring>

#include "bytes/vec.h"

// The offset of the first byte of data[0, size) that `classify` picks, or
// size. A tail shorter than 16 bytes is looked at with the last 16 bytes of
// the data, which overlap bytes already known not to match; only data
// shorter than 16 bytes is looked at a byte at a time.
template <typename Classify, typename IsOne>
inline size_t find_first(const unsigned char* data, size_t size, Classify classify, IsOne is_one) {
  size_t i = 0;
  if (size < vec::kWidth) {
    while (i < size && !is_one(data[i])) ++i;
    return i;
  }
  for (; i + vec::kWidth <= size; i += vec::kWidth)
    if (uint32_t m = vec::mask16(data + i, classify)) return i + vec::first_bit(m);
  if (i == size) return size;
  uint32_t m = vec::mask16(data + size - vec::kWidth, classify);
  return m ? size - vec::kWidth + vec::first_bit(m) : size;
}

inline size_t find_byte(const unsigned char* data, size_t size, unsigned char a) {
  // The first 64 bytes in vector steps, which suits the short distances
  // between tags; a longer stretch through the C library's search, which
  // takes wider steps.
  size_t head = size < 64 ? size : 64;
  size_t at = find_first(data, head, [a](vec::Bytes v) { return vec::eq(v, a); },
                         [a](unsigned char c) { return c == a; });
  if (at < head || head == size) return at;
  const void* p = std::memchr(data + head, a, size - head);
  return p ? static_cast<size_t>(static_cast<const unsigned char*>(p) - data) : size;
}

#endif  // ZEB_BYTES_SCAN_H_
