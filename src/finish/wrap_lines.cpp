// Wrapping in one pass over the whole text. Most lines need nothing done:
// a line of at most `width` bytes without a TAB fits. The LFs are found 64
// bytes at a time, and runs of lines that fit go out in one copy. Only a
// longer line, or one with a TAB, is looked at piece by piece: where the
// first `width` columns end, then back from there to the last blank.
#include "finish/wrap_lines.h"

#include <cstddef>
#include <cstdint>

#include "bytes/ascii.h"
#include "bytes/scan.h"
#include "bytes/vec.h"
#include "codepages/unicode.h"
#include "finish/line_blocks.h"
#include "streams/appender.h"
#include "streams/whole_input.h"

namespace {

static_assert((kTabStop & (kTabStop - 1)) == 0, "a TAB stop is found by setting the low bits");

// The first byte of [p, e) that is not a blank, or e. Most runs of blanks
// between words are one byte long; a longer one is looked at 64 bytes at a
// time, up to 63 past e: the input's slack covers them.
inline const unsigned char* skip_blanks(const unsigned char* p, const unsigned char* e) {
  if (p < e && !is_blank(*p)) return p;
  while (p < e) {
    uint64_t other = ~vec::mask64(p, blank_lanes) & vec::bits_before(p, e);
    if (other) return p + vec::first_bit(other);
    p += 64;
  }
  return e;
}

// The last blank of [lo, hi), or nullptr. Words are short: 16 bytes at a
// time back from hi, never a byte before lo; the last step, shorter than
// 16 bytes, is read from lo onwards.
inline const unsigned char* last_blank(const unsigned char* lo, const unsigned char* hi) {
  while (hi - lo > 16) {
    if (uint32_t blanks = vec::mask16(hi - 16, blank_lanes)) return hi - 16 + vec::last_bit(blanks);
    hi -= 16;
  }
  uint32_t blanks = vec::mask16(lo, blank_lanes) & static_cast<uint32_t>(vec::below(static_cast<unsigned>(hi - lo)));
  return blanks ? lo + vec::last_bit(blanks) : nullptr;
}

struct Wrap {
  WholeInput in;
  Appender* out;
  size_t width;
  bool utf8;  // UTF-8 continuation bytes take no column
  const unsigned char* copy_from;  // bytes from here on are still to go out
  // The first TAB of the line at or after the piece being cut (or the end
  // of the line); found again once a break passes it.
  const unsigned char* tab;
};

// Writes what is to go out up to `to`, then carries on from `from`. Nothing
// to write is no call: an appender that has no room yet has no memory either.
inline void put_up_to(Wrap* w, const unsigned char* to, const unsigned char* from) {
  if (to > w->copy_from) append_bytes(w->out, w->copy_from, static_cast<size_t>(to - w->copy_from));
  w->copy_from = from;
  whole_input_passed(&w->in, from);
}

// The columns that byte `c`, at column `col`, ends at.
inline size_t column_after(unsigned char c, size_t col, bool utf8) {
  if (c == '\t') return (col | (kTabStop - 1)) + 1;
  return col + !(utf8 && is_utf8_continuation(c));
}

// The first byte of [s, e) whose column, counted from s at column 0, ends
// past the width; e when the whole of it fits. In UTF-8 that byte starts a
// character: a continuation byte ends where the byte before it does.
inline const unsigned char* fit_end(Wrap* w, const unsigned char* s, const unsigned char* e) {
  size_t width = w->width;
  if (w->utf8) {
    // Counted byte by byte from the start.
    const unsigned char* q = s;
    for (size_t col = 0; q < e; ++q) {
      size_t next = column_after(*q, col, true);
      if (next > width) break;
      col = next;
    }
    return q;
  }
  if (w->tab < s) w->tab = s + find_byte(s, static_cast<size_t>(e - s), '\t');
  if (w->tab >= e || static_cast<size_t>(w->tab - s) >= width)
    return static_cast<size_t>(e - s) > width ? s + width : e;
  // A TAB comes before the width ends: count from it byte by byte.
  size_t col = static_cast<size_t>(w->tab - s);
  const unsigned char* q = w->tab;
  for (; q < e; ++q) {
    size_t next = column_after(*q, col, false);
    if (next > width) break;
    col = next;
  }
  return q;
}

// Breaks the line [s, e) (e is its LF) into pieces
// that fit. What fits at the end stays to go out with the line's LF.
void break_line(Wrap* w, const unsigned char* s, const unsigned char* e) {
  for (;;) {
    const unsigned char* f = fit_end(w, s, e);
    if (f == e) return;
    // f is a byte of the line; a blank there may still end the piece.
    const unsigned char* blank = last_blank(s + 1, f + 1);
    if (blank) {
      const unsigned char* run = blank;  // the first blank of its run
      while (run > s && is_blank(run[-1])) --run;
      const unsigned char* next = skip_blanks(blank + 1, e);
      if (next == e) {
        // The blanks end the line: no piece after them. A line of only
        // blanks keeps those that fit.
        put_up_to(w, run > s ? run : f, e);
        return;
      }
      // A run after text is a break, and all of its blanks go. A run that
      // begins the line (none comes after it before f) goes only when it
      // reaches past the width; the text then starts the line.
      if (run > s || next >= f) {
        put_up_to(w, run, next);
        if (run > s) append_byte(w->out, '\n');
        s = next;
        continue;
      }
    }
    // No blank to break at: the word is cut where the width ends.
    put_up_to(w, f, f);
    append_byte(w->out, '\n');
    s = f;
  }
}

// The line [line, e) ends at e, its LF; `first_tab`
// is its first TAB, or null. Only a line longer than the width in bytes, or
// one with a TAB, can be longer than the width in columns.
inline void end_line(Wrap* w, const unsigned char* line, const unsigned char* e,
                     const unsigned char* first_tab) {
  if (first_tab || static_cast<size_t>(e - line) > w->width) {
    w->tab = first_tab ? first_tab : e;
    break_line(w, line, e);
  }
}

}  // namespace

void wrap_lines(Stream* in_stream, Stream* out_stream, unsigned width, bool utf8) {
  Appender out;
  appender_open(&out, out_stream);
  Wrap w{stream_take_whole(in_stream), &out, width, utf8, nullptr, nullptr};
  const unsigned char* const end = w.in.bytes.end();
  const unsigned char* line = w.in.bytes.begin();  // the start of the line the scan is in
  w.copy_from = line;
  // The LFs of 64 bytes at a time. A line is looked at only when its LF is
  // more than `width` bytes after its start or a TAB came before it. When
  // the width is 64 or more and the 64 bytes hold no TAB, only the first LF
  // can end a line that does not fit: the lines after it are shorter.
  const bool every_lf = w.width < kLineBlock;
  const unsigned char* first_tab = nullptr;  // of the current line
  for (const unsigned char* block = line; block < end; block += kLineBlock) {
    if (static_cast<size_t>(line - w.copy_from) >= kCopyStretch) put_up_to(&w, line, line);
    uint64_t in_data = vec::bits_before(block, end);
    uint64_t lfs = vec::mask64(block, lf_lanes) & in_data;
    uint64_t tabs = vec::mask64(block, [](vec::Bytes v) { return vec::eq(v, '\t'); }) & in_data;
    if (!tabs && !every_lf) {
      if (!lfs) continue;
      end_line(&w, line, block + vec::first_bit(lfs), first_tab);
      first_tab = nullptr;
      line = block + vec::last_bit(lfs) + 1;
      continue;
    }
    for (uint64_t stops = lfs | tabs; stops; stops &= stops - 1) {
      unsigned at = vec::first_bit(stops);
      const unsigned char* stop = block + at;
      if (tabs >> at & 1) {
        if (!first_tab) first_tab = stop;
        continue;
      }
      end_line(&w, line, stop, first_tab);
      first_tab = nullptr;
      line = stop + 1;
    }
  }
  put_up_to(&w, end, end);
  appender_close(&out);
}
