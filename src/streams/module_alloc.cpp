/*
 * Allocations draw on one shared countdown, and the one that brings it to zero gets null.
 */
#include "streams/module_alloc.h"

#include <cstdlib>

#include "streams/stream_testing.h"

namespace {

size_t allocations_to_failure = 0;  // the allocation that fails (0: none)

}  // namespace

bool module_may_allocate() {
  if (allocations_to_failure == 0) return true;
  // From 2, the first call passes, the second fails, and later ones pass again.
  return --allocations_to_failure != 0;
}

void* module_malloc(size_t size) { return module_may_allocate() ? std::malloc(size) : nullptr; }

void* module_calloc(size_t size) { return module_may_allocate() ? std::calloc(1, size) : nullptr; }

// A nonzero result means the earlier countdown never reached its failure.
size_t stream_fail_allocation(size_t n) {
  size_t left = allocations_to_failure;
  allocations_to_failure = n;
  return left;
}
