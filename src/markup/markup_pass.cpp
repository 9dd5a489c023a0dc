#include "markup/markup_pass.h"

#include <cstddef>
#include <cstring>

#include "markup/break_tags.h"
#include "markup/link_capture.h"
#include "streams/token_buffer.h"

namespace {

// A tag or comment that reaches this many stored bytes is cut off, so the
// buffer always has room for the stored bytes, the '>' that link capture
// appends and the terminating zero.
constexpr size_t kStoreLimit = kTokenBufferSize - 2;

constexpr char kCommentMessage[] = "!! EOF found - HTML comment may not be terminated !!\n";

// The upper-cased copy of a complete tag, for the break-tag search.
unsigned char upper_buffer[kTokenBufferSize];

// The input has ended when a read found no byte. A failed read (only a
// misused Stream can fail here, as the input is a work stream) ends it too:
// it would return -1 forever without setting the end flag.
bool input_over(const Stream* in) { return stream_at_end(in) || stream_has_error(in); }

// What a step hands back to the main loop.
struct Next {
  int byte;      // meaningful only when in_hand
  bool in_hand;  // byte was read but not yet handled; else read a fresh one
};

// Writes the stored bytes token_buffer[0, count) as text.
void put_stored(Stream* out, size_t count) {
  token_buffer[count] = 0;
  stream_put_string(out, reinterpret_cast<const char*>(token_buffer));
}

// Comment: token_buffer holds "<!--". Only '-' and '>' are stored, so the
// first '>' read always completes "-->".
void skip_comment(Stream* in, Stream* out) {
  size_t count = 4;
  for (;;) {
    // Fast path for "any other byte is dropped": a run of bytes that are
    // neither '-' nor '>' changes none of the stop tests, so it is skipped.
    const unsigned char* run;
    if (size_t n = stream_peek(in, &run)) {
      size_t k = 0;
      while (k < n && run[k] != '-' && run[k] != '>') ++k;
      stream_skip(in, k);
    }
    int c = stream_get(in);
    if (c == '-' || c == '>') token_buffer[count++] = static_cast<unsigned char>(c);
    if (std::memcmp(token_buffer + count - 3, "-->", 3) == 0) break;
    if (input_over(in)) break;
    if (count == kStoreLimit) break;
  }
  // A '>' that lands exactly on the limit still ends the comment, and the
  // message is written all the same.
  if (count == kStoreLimit || input_over(in)) stream_put_string(out, kCommentMessage);
}

// Writes the bytes for a complete tag of `count` stored bytes: row 0 first,
// then the "<TD " rule for table cells with attributes, then rows 1 on.
void write_tag_break(Stream* out, size_t count) {
  // A tag longer than every row can meet only the "<TD " rule, which looks
  // at four bytes; only what a comparison can look at is upper-cased.
  size_t upper_count = count <= kLongestBreakTag ? count : 4;
  for (size_t i = 0; i < upper_count; ++i) {
    unsigned char c = token_buffer[i];
    upper_buffer[i] = (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
  }
  upper_buffer[upper_count] = 0;

  // Row 0 comes before the "<TD " rule and rows 1 on after it; as no row
  // begins with "<TD ", one search of the whole table serves both sides.
  int row = kBreakTagIndex.find(upper_buffer, count);
  if (row != 0 && count >= 4 && std::memcmp(upper_buffer, "<TD ", 4) == 0) {
    stream_put(out, '\r');
    stream_put(out, '\n');
    return;
  }
  if (row < 0) return;
  stream_put(out, break_tags[row].byte);
  if (row < kParagraphRows) {
    stream_put(out, '\r');
    stream_put(out, '\n');
  }
}

// Tag: token_buffer[0, count) holds '<', "<!" or "<!-" and `c` is the byte
// in hand. A tag is complete only when its '>' arrives while fewer than
// kStoreLimit bytes are stored; anything else goes back into the text as it
// was read.
Next collect_tag(Stream* in, Stream* out, Stream* link, size_t count, int c) {
  while (c != '>' && !input_over(in) && count < kStoreLimit) {
    token_buffer[count++] = static_cast<unsigned char>(c);
    // Fast path for the loop above: stores at once the bytes before the next
    // '>' that the loop would store one by one, never past the limit; the
    // read below then brings the same byte into the hand.
    const unsigned char* run;
    if (size_t n = stream_peek(in, &run)) {
      size_t room = kStoreLimit - count;
      size_t m = n < room ? n : room;
      const void* gt = std::memchr(run, '>', m);
      size_t k = gt ? static_cast<size_t>(static_cast<const unsigned char*>(gt) - run) : m;
      std::memcpy(token_buffer + count, run, k);
      count += k;
      stream_skip(in, k);
    }
    c = stream_get(in);
  }
  if (input_over(in) || count == kStoreLimit) {
    put_stored(out, count);
    // Cut off by the limit: the byte in hand has not been looked at yet, so
    // the main loop takes it as the next byte of input and nothing is lost.
    return Next{c, !input_over(in)};
  }
  token_buffer[count] = 0;
  if (link) count = capture_link(link, token_buffer, count);
  write_tag_break(out, count);
  return Next{0, false};
}

// A '<' has been read: reads the opening ("<", "<!", "<!-" or "<!--") and
// hands over to the comment or the tag.
Next open_markup(Stream* in, Stream* out, Stream* link) {
  size_t count = 0;
  token_buffer[count++] = '<';
  int c = stream_get(in);
  if (c == '!') {
    token_buffer[count++] = '!';
    c = stream_get(in);
    if (c == '-') {
      token_buffer[count++] = '-';
      c = stream_get(in);
      if (c == '-') {
        token_buffer[count++] = '-';
        skip_comment(in, out);
        return Next{0, false};
      }
    }
  }
  return collect_tag(in, out, link, count, c);
}

// Fast path for the main loop: handles, straight from a run of input that
// stream_peek shows, the text before each '<' and every tag whose closing
// '>' lies inside the run within the store limit, exactly as the steps
// above would. It stops at the first '<' that needs them: a comment, a tag
// that the run cuts off or that reaches the limit. Returns the number of
// bytes used.
size_t strip_run(const unsigned char* run, size_t size, Stream* out, Stream* link) {
  size_t used = 0;
  while (used < size) {
    const void* lt = std::memchr(run + used, '<', size - used);
    size_t text = lt ? static_cast<size_t>(static_cast<const unsigned char*>(lt) - run) : size;
    if (text > used) stream_put_bytes(out, run + used, text - used);
    used = text;
    if (!lt) break;
    // A complete tag: its '>' arrives while fewer than kStoreLimit bytes are
    // stored, and the stored bytes are all that stands before it.
    size_t window = size - used < kStoreLimit ? size - used : kStoreLimit;
    const void* gt = std::memchr(run + used + 1, '>', window - 1);
    if (!gt) break;
    size_t count = static_cast<size_t>(static_cast<const unsigned char*>(gt) - (run + used));
    if (count >= 4 && std::memcmp(run + used, "<!--", 4) == 0) break;
    if (link) {
      std::memcpy(token_buffer, run + used, count);
      token_buffer[count] = 0;
      count = capture_link(link, token_buffer, count);
    } else {
      // The break search looks at no more than the longest row's bytes.
      std::memcpy(token_buffer, run + used, count < kLongestBreakTag ? count : kLongestBreakTag);
    }
    write_tag_break(out, count);
    used = static_cast<size_t>(static_cast<const unsigned char*>(gt) - run) + 1;
  }
  return used;
}

}  // namespace

void strip_markup(Stream* in, Stream* out, Stream* link) {
  Next next{0, false};
  for (;;) {
    if (!next.in_hand) {
      const unsigned char* run;
      if (size_t n = stream_peek(in, &run)) {
        size_t used = strip_run(run, n, out, link);
        stream_skip(in, used);
        if (used > 0) continue;
      }
    }
    int c = next.in_hand ? next.byte : stream_get(in);
    if (input_over(in)) return;
    next.in_hand = false;
    if (c == '<') next = open_markup(in, out, link);
    else stream_put(out, c);
  }
}
