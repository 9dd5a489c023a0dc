// The program's memory outside the stream module, taken from the C library
// through one table: the growing arrays of the layout, its tables, the
// locale name kept while the code page is asked for. The product's table
// goes straight to malloc, realloc and free; a test puts its own in between
// (to fail the n-th allocation) without any switch in the code that
// allocates. Each call costs one indirect jump, once per allocation, never
// per byte. Nothing here needs the C++ runtime library.
#ifndef ZEB_BYTES_MEMORY_H_
#define ZEB_BYTES_MEMORY_H_

#include <cstddef>

struct MemoryCalls {
  void* (*allocate)(size_t size);             // as malloc: null when there is no memory
  void* (*resize)(void* block, size_t size);  // as realloc: null on failure, the block unchanged
  void (*release)(void* block);               // as free
};

// The C library's own calls.
extern const MemoryCalls kMemoryCalls;

// The table the program uses: &kMemoryCalls unless a test has set another.
extern const MemoryCalls* memory_calls;

// A block of `size` bytes, or null when there is no memory.
inline void* memory_allocate(size_t size) { return memory_calls->allocate(size); }

// `block` (null: none yet) grown or shrunk to `size` bytes, moved when need
// be; null when there is no memory, with `block` as it was.
inline void* memory_resize(void* block, size_t size) { return memory_calls->resize(block, size); }

// Gives back a block of memory_allocate or memory_resize (null: nothing).
inline void memory_free(void* block) { memory_calls->release(block); }

#endif  // ZEB_BYTES_MEMORY_H_
