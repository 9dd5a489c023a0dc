/*
 * Fills the default memory table: plain blocks pair malloc with free, growing ones content_resize
 * with content_free, and the pairs must not be mixed.
 */
#include "bytes/memory.h"

#include <cstdlib>

#include "bytes/content_memory.h"

namespace {

void* c_allocate(size_t size) { return std::malloc(size); }
void c_release(void* block) { std::free(block); }

unsigned char* grow_block(unsigned char* data, size_t* capacity, size_t used, size_t wanted) {
  return content_resize(data, capacity, used, wanted);
}

void free_block(unsigned char* data, size_t capacity) {
  // An array that never grew is released as null with capacity 0.
  if (data) content_free(data, capacity);
}

}  // namespace

const MemoryCalls kMemoryCalls = {c_allocate, c_release, grow_block, free_block};

const MemoryCalls* memory_calls = &kMemoryCalls;
