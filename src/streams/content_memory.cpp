#include "streams/content_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__linux__)

namespace {

// Blocks from this size up are mapped pages of their own, in whole huge
// pages, so that the kernel can back them with huge pages and mremap can
// grow them without copying.
constexpr size_t kLarge = 1 << 20;
constexpr size_t kHugePage = 2 << 20;

size_t round_up(size_t n) { return (n + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

unsigned char* content_resize(unsigned char* data, size_t* capacity, size_t used, size_t wanted) {
  if (wanted < kLarge && *capacity < kLarge) {
    void* p = std::realloc(data, wanted);
    if (!p) return nullptr;
    *capacity = wanted;
    return static_cast<unsigned char*>(p);
  }
  if (wanted > SIZE_MAX - kHugePage) return nullptr;
  size_t size = round_up(wanted);
  void* p;
  if (*capacity >= kLarge) {
    p = mremap(data, *capacity, size, MREMAP_MAYMOVE);
  } else {
    p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED && used > 0) std::memcpy(p, data, used);
    if (p != MAP_FAILED) std::free(data);
  }
  if (p == MAP_FAILED) return nullptr;
  madvise(p, size, MADV_HUGEPAGE);  // a hint; without huge pages nothing changes
  *capacity = size;
  return static_cast<unsigned char*>(p);
}

void content_release(unsigned char* data, size_t capacity, size_t from, size_t to) {
  if (capacity < kLarge || to > capacity || from >= to) return;
  // Whole huge pages only: giving back part of one would split it.
  uintptr_t first = (reinterpret_cast<uintptr_t>(data) + from + kHugePage - 1) / kHugePage * kHugePage;
  uintptr_t last = (reinterpret_cast<uintptr_t>(data) + to) / kHugePage * kHugePage;
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

void content_free(unsigned char* data, size_t capacity) {
  if (capacity >= kLarge) munmap(data, capacity);
  else std::free(data);
}

#else

unsigned char* content_resize(unsigned char* data, size_t* capacity, size_t, size_t wanted) {
  void* p = std::realloc(data, wanted);
  if (!p) return nullptr;
  *capacity = wanted;
  return static_cast<unsigned char*>(p);
}

void content_release(unsigned char*, size_t, size_t, size_t) {}

void content_free(unsigned char* data, size_t) { std::free(data); }

#endif
