#include "markup/link_capture.h"

#include <cstring>

// True when the four bytes of `word` occur in bytes[0, n).
static bool holds_word(const unsigned char* bytes, size_t n, const char* word) {
  const unsigned char first = static_cast<unsigned char>(word[0]);
  size_t i = 0;
  while (i + 4 <= n) {
    const void* hit = std::memchr(bytes + i, first, n - i - 3);
    if (!hit) return false;
    i = static_cast<size_t>(static_cast<const unsigned char*>(hit) - bytes);
    if (std::memcmp(bytes + i, word, 4) == 0) return true;
    ++i;
  }
  return false;
}

size_t capture_link(Stream* link, unsigned char* tag, size_t count) {
  // The two searches are separate on purpose: mixed-case forms such as
  // "Href" are not links here.
  if (!holds_word(tag, count, "href") && !holds_word(tag, count, "HREF")) return count;
  tag[count++] = '>';
  tag[count] = 0;
  stream_put_string(link, reinterpret_cast<const char*>(tag));
  stream_put(link, '\n');
  return count;
}
