/*
 * Binds the default call table to the C heap and file functions.
 */
#include "streams/system_calls.h"

#include <cstdlib>

#include "bytes/content_memory.h"
#include "streams/file_io.h"

namespace {

void* system_allocate(size_t size) { return std::malloc(size); }
void* system_allocate_zeroed(size_t size) { return std::calloc(1, size); }

}  // namespace

// Positional: the order must match the fields of SystemCalls.
const SystemCalls kSystemCalls = {system_allocate, system_allocate_zeroed, content_resize, os_open_read, os_read};

const SystemCalls* system_calls = &kSystemCalls;
