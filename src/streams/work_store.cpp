#include "streams/work_store.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "bytes/content_memory.h"
#include "streams/system_calls.h"
#include "streams/whole_input.h"

namespace {

WorkStream* work_list = nullptr;  // every work stream of the process

// The block that work_discard keeps for the next work stream that grows.
unsigned char* spare_block = nullptr;
size_t spare_size = 0;

// Every block keeps kReadSlack bytes past the content's room, so that a
// whole input may be read a little past its end.
size_t most_room(size_t block) { return block > kReadSlack ? block - kReadSlack : 0; }

// Opens room up to the step boundary past `needed` (at most the block's
// room), with pages given back by readers under it where there are any. The
// bytes stored all lie below the room already open.
void open_room(WorkStream* w, size_t needed) {
  size_t most = most_room(w->block);
  size_t room = needed / kRoomStep < most / kRoomStep ? (needed / kRoomStep + 1) * kRoomStep : most;
  content_refill(w->data, w->block, w->capacity, room);
  w->capacity = room;
}

bool take_spare(WorkStream* w, size_t needed) {
  if (!spare_block || spare_size < needed || spare_size <= w->block) return false;
  if (w->size > 0) std::memcpy(spare_block, w->data, w->size);
  if (w->data) content_free(w->data, w->block);
  w->data = spare_block;
  w->block = spare_size;
  // What lay past the bytes stored is no part of this content.
  w->capacity = w->size;
  spare_block = nullptr;
  spare_size = 0;
  return true;
}

}  // namespace

bool work_reserve(WorkStream* w, size_t needed) {
  if (needed > SIZE_MAX - kReadSlack) return false;
  needed += kReadSlack;
  if (needed <= w->block) return true;
  if (take_spare(w, needed)) return true;
  size_t most = most_room(w->block);
  size_t cap = most < 4096 ? 4096 : most;
  while (cap < needed) cap = cap > SIZE_MAX / 2 ? needed : cap * 2;
  size_t block = w->block;
  unsigned char* data = system_calls->resize_content(w->data, &block, w->size, cap);
  if (!data && cap > needed) {
    // Doubling may ask too much where the exact size still fits.
    data = system_calls->resize_content(w->data, &block, w->size, needed);
  }
  if (!data) return false;
  w->data = data;
  w->block = block;
  return true;
}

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
  if (!work_reserve(w, needed)) return false;
  open_room(w, needed);
  return true;
}

void work_discard(WorkStream* w) {
  if (w->block > spare_size) {
    std::swap(spare_block, w->data);
    std::swap(spare_size, w->block);
  }
  if (w->data) content_free(w->data, w->block);
  w->data = nullptr;
  w->size = 0;
  w->capacity = 0;
  w->block = 0;
}
