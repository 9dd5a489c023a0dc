#include "bytes/memory.h"

#include <cstdlib>

namespace {

void* c_allocate(size_t size) { return std::malloc(size); }
void* c_resize(void* block, size_t size) { return std::realloc(block, size); }
void c_release(void* block) { std::free(block); }

}  // namespace

const MemoryCalls kMemoryCalls = {c_allocate, c_resize, c_release};

const MemoryCalls* memory_calls = &kMemoryCalls;
