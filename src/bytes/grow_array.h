// A growing array of plain values in memory taken through memory.h, for the
// steps that keep more than their input and output (the --web document, the
// layout's lines and its open elements). The program links no
// C++ runtime, so no std::vector.
//
// When memory runs out the array keeps what it holds, takes nothing more
// and sets `failed`, which the pass turns into its output's error. The
// owner gives the memory back with release(): a destructor would make the
// compiler call into the C++ runtime to unwind.
#ifndef ZEB_BYTES_GROW_ARRAY_H_
#define ZEB_BYTES_GROW_ARRAY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "bytes/content_memory.h"
#include "bytes/memory.h"

template <typename T>
struct GrowArray {
  static_assert(std::is_trivially_copyable_v<T>);

  T* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;
  size_t block = 0;  // bytes of the memory behind `data`
  bool failed = false;

  void release() {
    memory_release_block(reinterpret_cast<unsigned char*>(data), block);
    data = nullptr;
    size = capacity = block = 0;
  }

  bool empty() const { return size == 0; }
  T& back() { return data[size - 1]; }
  const T& back() const { return data[size - 1]; }
  T& operator[](size_t i) { return data[i]; }
  const T& operator[](size_t i) const { return data[i]; }

  // Room for `n` values in all; false when there is no memory for it, or
  // once the array has failed: a value taken after one that was refused
  // would leave a hole in what it holds. Room in a large block is opened a
  // step at a time, with pages that readers of work streams have passed put
  // under it (content_memory.h), so that the kernel clears no fresh page for
  // the values about to be stored.
  bool reserve(size_t n) {
    if (failed) return false;
    if (n <= capacity) return true;
    if (n > SIZE_MAX / sizeof(T)) {
      failed = true;
      return false;
    }
    const size_t need = n * sizeof(T);
    if (need > block) {
      size_t want = capacity < 16 ? 16 : capacity * 2;
      if (want < n) want = n;
      if (!reserve_block(want)) return false;
    }
    size_t room = need / kRoomStep < block / kRoomStep ? (need / kRoomStep + 1) * kRoomStep : block;
    content_refill(reinterpret_cast<unsigned char*>(data), block, capacity * sizeof(T), room);
    capacity = room / sizeof(T);
    return true;
  }
  // A block that holds `n` values, whose room is opened only as values
  // come (reserve): for an array whose size is known about in advance,
  // which then grows without moving and takes the pages passed on the way.
  bool reserve_block(size_t n) {
    if (failed) return false;
    if (n <= block / sizeof(T)) return true;
    size_t bytes = block;
    unsigned char* p = n > SIZE_MAX / sizeof(T) ? nullptr
                                                : memory_resize_block(reinterpret_cast<unsigned char*>(data), &bytes,
                                                                      size * sizeof(T), n * sizeof(T));
    if (!p) {
      failed = true;
      return false;
    }
    data = reinterpret_cast<T*>(p);
    block = bytes;
    return true;
  }
  void push_back(const T& v) {
    if (reserve(size + 1)) data[size++] = v;
  }
  void append(const T* v, size_t n) {
    if (n == 0 || !reserve(size + n)) return;
    std::memcpy(data + size, v, n * sizeof(T));
    size += n;
  }
  void append_copies(const T& v, size_t n) {
    if (n == 0 || !reserve(size + n)) return;
    // Bytes (mostly the spaces that pad a line) in one fill.
    if constexpr (sizeof(T) == 1) std::memset(data + size, static_cast<unsigned char>(v), n);
    else
      for (size_t i = 0; i < n; ++i) data[size + i] = v;
    size += n;
  }
  void pop_back() { --size; }
  void clear() { size = 0; }
  void resize_down(size_t n) { size = n; }
  // Drops the first `n` values.
  void erase_front(size_t n) {
    if (n < size) std::memmove(data, data + n, (size - n) * sizeof(T));
    size -= n;
  }
};

#endif  // ZEB_BYTES_GROW_ARRAY_H_
