// A table for finding a text again among those of a list the caller keeps
// (a page's hrefs, the URLs of its links): open addressing over numbers
// 1..count, text k being `text_of(k)`, never more than half full, so that a
// look-up ends soon. The table holds no text of its own.
#ifndef ZEB_BYTES_TEXT_TABLE_H_
#define ZEB_BYTES_TEXT_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "bytes/grow_array.h"
#include "bytes/hash.h"

struct TextTable {
  GrowArray<uint32_t> slots;  // a number, or 0: empty
};

// What a text is filed under: of a long one, its first and last 16 bytes
// and its length, which tell a page's hrefs and URLs apart as well as all
// their bytes would (they differ in their names, at the end, or in their
// hosts and folders, at the start); equal ones are compared whole.
inline uint64_t text_table_hash(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  if (n <= 32) return hash_bytes(p, n);
  unsigned char ends[40];
  std::memcpy(ends, p, 16);
  std::memcpy(ends + 16, p + n - 16, 16);
  const uint64_t length = n;
  std::memcpy(ends + 32, &length, 8);
  return hash_bytes(ends, 40);
}

// The number of the text equal to `text`, or 0; `*slot` gets the slot that
// holds it, or the empty one where it goes. The table has room (reserve).
template <typename TextOf>
uint32_t text_table_find(const TextTable& t, std::string_view text, TextOf text_of, size_t* slot) {
  const size_t mask = t.slots.size - 1;
  for (size_t s = static_cast<size_t>(text_table_hash(text)) & mask;; s = (s + 1) & mask) {
    const uint32_t k = t.slots[s];
    if (k == 0 || text_of(k) == text) {
      *slot = s;
      return k;
    }
  }
}

// Room for a text more than the `count` the table holds, which text_of
// gives; false when memory ran out. Call it before the new text joins the
// caller's list, whose texts must read as they are filed.
template <typename TextOf>
bool text_table_reserve(TextTable* t, size_t count, TextOf text_of) {
  if (t->slots.size != 0 && 2 * (count + 1) <= t->slots.size) return true;
  const size_t size = t->slots.size == 0 ? 64 : 2 * t->slots.size;
  t->slots.clear();
  t->slots.append_copies(0, size);
  if (t->slots.failed) return false;
  for (size_t k = 1; k <= count; ++k) {
    size_t s;
    text_table_find(*t, text_of(k), text_of, &s);
    t->slots[s] = static_cast<uint32_t>(k);
  }
  return true;
}

#endif  // ZEB_BYTES_TEXT_TABLE_H_
