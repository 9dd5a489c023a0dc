// The program's memory outside the stream module, taken through one table:
// the growing arrays of the reader and the layout (growing_array.h), the
// layout's tables, the locale name kept while the code page is asked for.
// The product's table takes small blocks from the C library and the blocks
// of growing arrays as the content of work streams is taken
// (content_memory.h): large ones in huge pages that grow without copying. A test puts its
// own table in between (to fail the n-th allocation) without any switch in
// the code that allocates. Each call costs one indirect jump, once per
// allocation, never per byte. Nothing here needs the C++ runtime library.
#ifndef ZEB_BYTES_MEMORY_H_
#define ZEB_BYTES_MEMORY_H_

#include <cstddef>

struct MemoryCalls {
  void* (*allocate)(size_t size);  // as malloc: null when there is no memory
  void (*release)(void* block);    // as free, for a block of `allocate`
  // Grows or shrinks the block `data` of `*capacity` bytes (null and 0 for
  // none) to hold at least `wanted`, keeping its first `used` bytes; sets
  // *capacity to the block's real size. Null on failure, the block as it was.
  unsigned char* (*resize_block)(unsigned char* data, size_t* capacity, size_t used, size_t wanted);
  void (*release_block)(unsigned char* data, size_t capacity);  // a block of resize_block
};

// The product's calls.
extern const MemoryCalls kMemoryCalls;

// The table the program uses: &kMemoryCalls unless a test has set another.
extern const MemoryCalls* memory_calls;

// A block of `size` bytes, or null when there is no memory.
inline void* memory_allocate(size_t size) { return memory_calls->allocate(size); }

// Gives back a block of memory_allocate (null: nothing).
inline void memory_free(void* block) { memory_calls->release(block); }

// A growing block: see MemoryCalls::resize_block. The bytes past `used`
// read as anything.
inline unsigned char* memory_resize_block(unsigned char* data, size_t* capacity, size_t used, size_t wanted) {
  return memory_calls->resize_block(data, capacity, used, wanted);
}

// Gives back a block of memory_resize_block (null: nothing) of `capacity`
// bytes, as that call set it.
inline void memory_release_block(unsigned char* data, size_t capacity) {
  memory_calls->release_block(data, capacity);
}

#endif  // ZEB_BYTES_MEMORY_H_
