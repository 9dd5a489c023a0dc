#include "markup/link_capture.h"

#include <cstdint>

#include "bytes/vec.h"

namespace {

// Bit k set when "href" or "HREF" begins at p[k], for k from 0 to 15: four
// loads one byte apart line up the four bytes of a place. Reads p[0, 19).
uint32_t link_word_starts(const unsigned char* p) {
  vec::Bytes b0 = vec::load(p), b1 = vec::load(p + 1), b2 = vec::load(p + 2), b3 = vec::load(p + 3);
  vec::Lanes lower = vec::both(vec::both(vec::eq(b0, 'h'), vec::eq(b1, 'r')), vec::both(vec::eq(b2, 'e'), vec::eq(b3, 'f')));
  vec::Lanes upper = vec::both(vec::both(vec::eq(b0, 'H'), vec::eq(b1, 'R')), vec::both(vec::eq(b2, 'E'), vec::eq(b3, 'F')));
  return vec::bits(vec::any(lower, upper));
}

// Whether "href" or "HREF" occurs in tag[0, count). Only the two forms
// count: mixed-case ones such as "Href" are not links here.
bool holds_link_word(const unsigned char* tag, size_t count) {
  if (count < 4) return false;
  const size_t places = count - 3;  // where a form can begin
  for (size_t i = 0; i < places; i += vec::kWidth) {
    uint32_t m = link_word_starts(tag + i);
    if (places - i < vec::kWidth) m &= static_cast<uint32_t>(vec::below(static_cast<unsigned>(places - i)));
    if (m) return true;
  }
  return false;
}

}  // namespace

// The last load starts at most 4 bytes before the tag's end and reads 19.
static_assert(vec::kWidth + 3 - 4 <= kReadSlack);

void capture_link(Stream* link, PaddedBytes tag) {
  if (!holds_link_word(tag.begin(), tag.size())) return;
  stream_put_bytes(link, tag.begin(), tag.size());
  stream_put(link, '>');
  stream_put(link, '\n');
}
