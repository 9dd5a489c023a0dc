#include "streams/work_store.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "streams/content_memory.h"
#include "streams/system_calls.h"
#include "streams/whole_input.h"

namespace {

WorkStream* work_list = nullptr;  // every work stream of the process

// A block given back by a work stream that nothing will read again, kept for
// the next work stream that grows: its pages are already in place, so the
// next pass does not pay for fresh memory.
unsigned char* spare_block = nullptr;
size_t spare_size = 0;

// Every block keeps kReadSlack bytes past the content's room, so that a
// whole input may be read a little past its end.
void set_block(WorkStream* w, unsigned char* data, size_t block) {
  w->data = data;
  w->block = block;
  w->capacity = block > kReadSlack ? block - kReadSlack : 0;
}

bool take_spare(WorkStream* w, size_t needed) {
  if (!spare_block || spare_size < needed || spare_size <= w->block) return false;
  if (w->size > 0) std::memcpy(spare_block, w->data, w->size);
  if (w->data) content_free(w->data, w->block);
  set_block(w, spare_block, spare_size);
  spare_block = nullptr;
  spare_size = 0;
  return true;
}

}  // namespace

WorkStream* work_find(const char* name) {
  for (WorkStream* w = work_list; w; w = w->next)
    if (std::strcmp(w->name, name) == 0) return w;
  return nullptr;
}

WorkStream* work_create(const char* name) {
  WorkStream* w = static_cast<WorkStream*>(system_calls->allocate_zeroed(sizeof(WorkStream)));
  char* copy = w ? static_cast<char*>(system_calls->allocate(std::strlen(name) + 1)) : nullptr;
  if (!copy) {
    std::free(w);
    return nullptr;
  }
  std::strcpy(copy, name);
  w->name = copy;
  w->next = work_list;
  work_list = w;
  return w;
}

void work_destroy(WorkStream* w) {
  WorkStream** link = &work_list;
  while (*link != w) link = &(*link)->next;
  *link = w->next;
  if (w->data) content_free(w->data, w->block);
  std::free(w->name);
  std::free(w);
}

bool work_grow(WorkStream* w, size_t needed) {
  if (needed <= w->capacity) return true;
  if (needed > SIZE_MAX - kReadSlack) return false;
  if (take_spare(w, needed + kReadSlack)) return true;
  size_t cap = w->capacity < 4096 ? 4096 : w->capacity;
  needed += kReadSlack;
  while (cap < needed) {
    if (cap > SIZE_MAX / 2) {
      cap = needed;
      break;
    }
    cap *= 2;
  }
  size_t block = w->block;
  unsigned char* data = system_calls->resize_content(w->data, &block, w->size, cap);
  if (!data && cap > needed) {
    // Doubling may ask too much where the exact size still fits.
    data = system_calls->resize_content(w->data, &block, w->size, needed);
  }
  if (!data) return false;
  set_block(w, data, block);
  return true;
}

void work_discard(WorkStream* w) {
  if (!w->data) return;
  if (w->block > spare_size) {
    if (spare_block) content_free(spare_block, spare_size);
    spare_block = w->data;
    spare_size = w->block;
  } else {
    content_free(w->data, w->block);
  }
  w->data = nullptr;
  w->size = 0;
  w->capacity = 0;
  w->block = 0;
}

