#include "bytes/content_memory.h"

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

unsigned char* huge_page_up(unsigned char* p) {
  return reinterpret_cast<unsigned char*>(round_up(reinterpret_cast<uintptr_t>(p)));
}
unsigned char* huge_page_down(unsigned char* p) {
  return reinterpret_cast<unsigned char*>(reinterpret_cast<uintptr_t>(p) / kHugePage * kHugePage);
}

// Pages that readers gave back, kept for writers. Each pass reads one work
// stream and writes the next, about as many bytes as it reads: a page of
// input passed by the reader is moved (page tables only, no copy) into a
// slot of an address range reserved for the purpose, and moved out again
// under output about to be written, so that the kernel clears no fresh page
// for it. A page is kept only once its bytes are passed, so the process
// holds no more memory than it did when pages went straight back.
constexpr size_t kKeptSlots = 64;
unsigned char* keep_area = nullptr;  // kKeptSlots slots of one huge page, reserved without memory
size_t kept = 0;                     // slots [0, kept) hold a page
bool keeping_off = false;            // the system refused a step: pages go straight back

// Maps fresh pages at `at` over whatever is there. False when it fails.
bool map_fixed(unsigned char* at, size_t size, int protection) {
  int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | (protection == PROT_NONE ? MAP_NORESERVE : 0);
  if (mmap(at, size, protection, flags, -1, 0) == MAP_FAILED) return false;
  if (protection != PROT_NONE) madvise(at, size, MADV_HUGEPAGE);
  return true;
}

// Only where address space is plentiful: in a 32-bit process the keeping
// area would take its 128 MiB from the largest page that fits, and moving
// pages between mappings there was seen to crash (under qemu-i386).
constexpr bool kKeepPages = sizeof(void*) >= 8;

bool open_keep_area() {
  if (!kKeepPages || keeping_off) return false;
  if (keep_area) return true;
  size_t size = kKeptSlots * kHugePage;
  void* p = mmap(nullptr, size + kHugePage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    keeping_off = true;
    return false;
  }
  // Slots on huge-page boundaries, so that a page moves as one.
  unsigned char* start = huge_page_up(static_cast<unsigned char*>(p));
  unsigned char* end = static_cast<unsigned char*>(p) + size + kHugePage;
  if (start > static_cast<unsigned char*>(p)) munmap(p, static_cast<size_t>(start - static_cast<unsigned char*>(p)));
  if (end > start + size) munmap(start + size, static_cast<size_t>(end - (start + size)));
  keep_area = start;
  return true;
}

bool move_page(unsigned char* from, unsigned char* to) {
  return mremap(from, kHugePage, kHugePage, MREMAP_MAYMOVE | MREMAP_FIXED, to) != MAP_FAILED;
}

// Keeps the huge page at `page` in the next slot and puts fresh memory in its
// place, which reads as zero. False, with the page where it was, when a
// step fails; keeping stops then.
bool keep_page(unsigned char* page) {
  if (kept == kKeptSlots || !open_keep_area()) return false;
  unsigned char* slot = keep_area + kept * kHugePage;
  // After a failure no page goes into a slot again: one whose reservation
  // went with the failed step may by then hold something else.
  if (!move_page(page, slot)) {
    keeping_off = true;
    return false;
  }
  if (!map_fixed(page, kHugePage, PROT_READ | PROT_WRITE)) {
    keeping_off = true;
    move_page(slot, page);
    return false;
  }
  ++kept;
  return true;
}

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
  void* p = MAP_FAILED;
  if (*capacity >= kLarge) p = mremap(data, *capacity, size, MREMAP_MAYMOVE);
  // A block that kept pages were put under is several mappings, which mremap
  // does not move as one: it is copied like a small one.
  if (p == MAP_FAILED) {
    p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    if (used > 0) std::memcpy(p, data, used);
    if (*capacity >= kLarge) munmap(data, *capacity);
    else std::free(data);
  }
  madvise(p, size, MADV_HUGEPAGE);  // a hint; without huge pages nothing changes
  *capacity = size;
  return static_cast<unsigned char*>(p);
}

void content_release(unsigned char* data, size_t capacity, size_t from, size_t to) {
  if (capacity < kLarge || to > capacity || from >= to) return;
  // Whole huge pages only: giving back part of one would split it.
  unsigned char* first = huge_page_up(data + from);
  unsigned char* last = huge_page_down(data + to);
  unsigned char* page = first;
  while (page < last && keep_page(page)) page += kHugePage;
  if (page < last) madvise(page, static_cast<size_t>(last - page), MADV_DONTNEED);
}

void content_refill(unsigned char* data, size_t capacity, size_t from, size_t to) {
  if (capacity < kLarge || to > capacity || from >= to) return;
  unsigned char* last = huge_page_down(data + to);
  for (unsigned char* page = huge_page_up(data + from); page < last && kept > 0; page += kHugePage) {
    unsigned char* slot = keep_area + (kept - 1) * kHugePage;
    if (!move_page(slot, page)) {
      // The place may have lost its memory with the failed move.
      map_fixed(page, kHugePage, PROT_READ | PROT_WRITE);
      keeping_off = true;
      return;
    }
    --kept;
    // The slot stays reserved, so that nothing else is mapped there.
    if (!map_fixed(slot, kHugePage, PROT_NONE)) keeping_off = true;
  }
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

void content_refill(unsigned char*, size_t, size_t, size_t) {}

void content_free(unsigned char* data, size_t) { std::free(data); }

#endif
