// A hash of a short run of bytes (an href, a URL) for the open-addressing
// tables that find one again: eight bytes at a time, so that a table of a
// page's links costs little beside reading the page.
#ifndef ZEB_BYTES_HASH_H_
#define ZEB_BYTES_HASH_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

// The same bytes give the same value on every run and machine; values of
// different runs are spread over all 64 bits (the multiplications mix the
// low bits up into the high ones, and the last step folds them back).
inline uint64_t hash_bytes(const unsigned char* p, size_t n) {
  constexpr uint64_t kMix = 0x9E3779B97F4A7C15u;
  uint64_t h = n * kMix;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * kMix;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  for (size_t k = 0; i + k < n; ++k) tail |= uint64_t{p[i + k]} << (8 * k);
  h = (h ^ tail) * kMix;
  return h ^ (h >> 32);
}

#endif  // ZEB_BYTES_HASH_H_
