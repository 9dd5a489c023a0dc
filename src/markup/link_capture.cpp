#include "markup/link_capture.h"

#include <cstring>

#include "streams/byte_scan.h"

// True when "href" or "HREF" occurs in bytes[0, n). Both begin with 'h' or
// 'H', so one scan for either byte finds every place worth comparing, and
// the tag is read once instead of once per form.
static bool holds_link_word(const unsigned char* bytes, size_t n) {
  if (n < 4) return false;
  const size_t last = n - 4;  // the last place a form can begin
  for (size_t i = 0; i <= last; ++i) {
    i += scan_either(bytes + i, last + 1 - i, 'h', 'H');
    if (i > last) return false;
    if (std::memcmp(bytes + i, "href", 4) == 0 || std::memcmp(bytes + i, "HREF", 4) == 0) return true;
  }
  return false;
}

size_t capture_link(Stream* link, unsigned char* tag, size_t count) {
  // Only the two forms count: mixed-case ones such as "Href" are not links
  // here.
  if (!holds_link_word(tag, count)) return count;
  tag[count++] = '>';
  tag[count] = 0;
  stream_put_string(link, reinterpret_cast<const char*>(tag));
  stream_put(link, '\n');
  return count;
}
