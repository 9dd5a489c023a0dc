#include "layout/lines.h"

#include <cstdint>
#include <cstring>

#include "bytes/ascii.h"
#include "codepages/unicode.h"
#include "bytes/scan.h"
#include "layout/unicode_text.h"

namespace {

// The columns the line's text takes.
size_t columns(const Lines& l) { return l.text.size - l.uncounted; }

// The columns of the line's first `at` bytes (`at` where a character
// begins). A line of UTF-8 whose bytes are as many as its columns is a
// column a byte (a character of more bytes takes fewer columns than it has
// bytes, no more than two of four).
size_t columns_before(const Lines& l, size_t at) { return l.utf8 && l.uncounted != 0 ? utf8_columns(l.text.data, at) : at; }

// The most of the line's text that takes at most `column` columns: up to
// where a character begins, the marks that combine with the last one
// included. `*used`: the columns it takes. Found from the end, as the text
// is mostly less than a line longer than that.
size_t bytes_within(const Lines& l, size_t column, size_t* used) {
  const size_t size = l.text.size;
  if (!l.utf8 || l.uncounted == 0) return *used = column < size ? column : size;
  const unsigned char* t = l.text.data;
  size_t at = size, taken = columns(l);
  while (taken > column) {
    if (t[at - 1] < 0x80) {
      --taken, --at;
      continue;
    }
    const size_t from = character_before(t, at);
    taken -= text_character(t + from, t + at).columns;
    at = from;
  }
  *used = taken;
  return at;
}

// The bytes of UTF-8 text beyond the columns they take.
size_t uncounted_bytes(const unsigned char* p, size_t n) { return n - utf8_columns(p, n); }

void text_append(Lines* l, const unsigned char* bytes, size_t n) {
  const size_t before = l->text.size;
  l->text.append(bytes, n);
  if (!l->utf8 || l->text.size == before) return;
  // Bytes that continue a character begun before them are counted with the
  // start of it: from the last byte before them that is no continuation
  // byte, at most three back (a character begins there, whatever follows).
  size_t from = before;
  if (is_utf8_continuation(bytes[0]))
    for (size_t k = before; k > 0 && before - k < kLongestUtf8 - 1;)
      if (!is_utf8_continuation(l->text[--k])) {
        from = k;
        break;
      }
  const unsigned char* t = l->text.data;
  l->uncounted += uncounted_bytes(t + from, l->text.size - from) - uncounted_bytes(t + from, before - from);
}

// Erases the first `n` bytes of the line's text; `columns`, when known,
// the columns they take.
void text_erase_front(Lines* l, size_t n, size_t columns = SIZE_MAX) {
  if (l->utf8) {
    // Where a character begins the counts add up; elsewhere (within
    // malformed text) the rest is counted again.
    if (l->uncounted == 0) {
    } else if (n == l->text.size || !is_utf8_continuation(l->text[n]))
      l->uncounted -= columns != SIZE_MAX ? n - columns : uncounted_bytes(l->text.data, n);
    else
      l->uncounted = uncounted_bytes(l->text.data + n, l->text.size - n);
  }
  l->text.erase_front(n);
}

void emit(Lines* l, const unsigned char* bytes, size_t n) {
  if (n == 0) return;
  if (l->memory) l->memory->append(bytes, n);
  else append_bytes(l->out, bytes, n);
}

void emit_byte(Lines* l, unsigned char c) {
  if (l->memory) l->memory->push_back(c);
  else append_byte(l->out, c);
}

void put_spaces(Lines* l, size_t n) {
  if (l->memory) {
    l->memory->append_copies(' ', n);
    return;
  }
  while (n > 0) {
    size_t part = n < kAppendStage ? n : kAppendStage;
    unsigned char* o = append_room(l->out, part);
    std::memset(o, ' ', part);
    l->out->cur += part;
    n -= part;
  }
}

// The column a line's text begins at: the indent, at most the cap, and far
// enough in for the marker and one space before it.
unsigned begin_column(const Lines& l) {
  unsigned column = l.indent < l.indent_cap ? l.indent : l.indent_cap;
  if (l.marker_size != 0 && column < l.marker_size + 1) column = static_cast<unsigned>(l.marker_size + 1);
  return column;
}

// Sets the column and the room of a line that begins, or goes on after a
// break, and makes room for a short word past its end.
void place(Lines* l) {
  l->column = begin_column(*l);
  l->limit = l->width == 0 ? kHandOn : l->width > l->column + 1 ? l->width - l->column : 1;
  // An unfilled line starts small: most table cells, laid out one by one,
  // are short.
  l->text.reserve((l->width == 0 ? 256 : l->limit) + kShortWord + 2);
}

// A marker that leaves no room for text beside it within half the width
// ("mmmdccclxxxviii." on 20 columns) goes on lines of its own, cut at the
// width like any word; the item's text follows at the indent.
bool marker_too_long(const Lines& l) { return l.width != 0 && l.marker_size + 1 > l.indent_cap; }

void write_line(Lines* l, const unsigned char* text, size_t n, bool hyphen);

void write_marker_alone(Lines* l) {
  const unsigned char* m = reinterpret_cast<const unsigned char*>(l->marker);
  size_t n = l->marker_size;
  l->marker_size = 0;
  l->column = 0;
  for (size_t part; n > 0; m += part, n -= part) {
    part = n < l->width ? n : l->width;
    write_line(l, m, part, false);
  }
}

void begin(Lines* l) {
  if (marker_too_long(*l)) write_marker_alone(l);
  place(l);
  l->begun = true;
}

// What comes before a line's text: the empty lines owed (none before the
// first line), then its indent, with the marker right before the text and a
// space after the marker when the line has text.
struct Prefix {
  size_t empty;
  size_t spaces;
  size_t marker;
  bool marker_space;
};

Prefix line_prefix(const Lines& l, bool has_text) {
  Prefix p;
  p.empty = l.any_line ? l.owed_empty + (l.owed_margin ? 1 : 0) : 0;
  p.marker = l.marker_size;
  p.spaces = p.marker != 0 ? l.column - 1 - p.marker : has_text ? l.column + l.align_spaces : 0;
  p.marker_space = p.marker != 0 && has_text;
  return p;
}

// The prefix is written: nothing is owed before the next line, and the
// marker is used.
void prefix_written(Lines* l) {
  l->align_spaces = 0;
  l->owed_empty = 0;
  l->owed_margin = false;
  l->any_line = true;
  l->marker_size = 0;
}

void write_prefix(Lines* l, bool has_text) {
  const Prefix p = line_prefix(*l, has_text);
  for (size_t i = 0; i < p.empty; ++i) emit_byte(l, '\n');
  put_spaces(l, p.spaces);
  emit(l, reinterpret_cast<const unsigned char*>(l->marker), p.marker);
  if (p.marker_space) emit_byte(l, ' ');
  prefix_written(l);
}

// Writes text of the line, its marks as the bytes they show as.
void write_text(Lines* l, const unsigned char* text, size_t n) {
  if (n == 0) return;
  if (!l->no_break) {
    emit(l, text, n);
    return;
  }
  // Lines with marks are few: their bytes are looked at one by one.
  while (n > 0) {
    size_t run = 0;
    while (run < n && !is_mark(text[run])) ++run;
    emit(l, text, run);
    if (run == n) return;
    if (text[run] == kNoBreakMark) emit(l, l->no_break_space, l->no_break_size);
    else emit_byte(l, ' ');
    text += run + 1;
    n -= run + 1;
  }
}

// Room for `n` bytes of output in one piece, or null when the output takes
// fewer at a time (or memory ran out): the caller then writes in parts.
unsigned char* out_room(Lines* l, size_t n) {
  if (l->memory) return l->memory->reserve(l->memory->size + n) ? l->memory->data + l->memory->size : nullptr;
  return n <= kAppendStage ? append_room(l->out, n) : nullptr;
}

// A line that begins here, as write_prefix() and write_text() would write
// it, stored in one piece: most lines are short enough. False, with
// nothing written, for one that is not.
bool write_whole_line(Lines* l, const unsigned char* text, size_t n, bool hyphen) {
  static const unsigned char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                            ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (l->no_break) return false;
  const Prefix p = line_prefix(*l, n != 0 || hyphen);
  // The spaces are stored 16 at a time, up to 15 past their end, and the
  // marker in one copy of its longest size.
  unsigned char* const start = out_room(l, p.empty + p.spaces + sizeof kBlanks + kLongestMarker + 1 + n + 2);
  if (!start) return false;
  unsigned char* o = start;
  // Mostly no empty line or one before it: two are stored whatever the
  // count, the bytes that follow written over them.
  o[0] = o[1] = '\n';
  for (size_t i = 2; i < p.empty; ++i) o[i] = '\n';
  o += p.empty;
  for (size_t i = 0; i < p.spaces; i += sizeof kBlanks) std::memcpy(o + i, kBlanks, sizeof kBlanks);
  o += p.spaces;
  std::memcpy(o, l->marker, kLongestMarker);
  o += p.marker;
  if (p.marker_space) *o++ = ' ';
  if (n != 0) std::memcpy(o, text, n);
  o += n;
  if (hyphen) *o++ = '-';
  *o++ = '\n';
  if (l->memory) l->memory->size += static_cast<size_t>(o - start);
  else l->out->cur = o;
  prefix_written(l);
  return true;
}

// Writes a whole line of `n` bytes of text (and a '-' after them); the
// spaces it ends with go.
void write_line(Lines* l, const unsigned char* text, size_t n, bool hyphen) {
  while (n > 0 && !hyphen && (is_blank(text[n - 1]) || is_mark(text[n - 1]))) --n;
  if (l->align != 0 && l->width != 0 && l->marker_size == 0 && !l->started && n != 0) {
    // The line's columns (a no-break mark is one), in the room after its
    // indent.
    size_t columns = (l->utf8 ? utf8_columns(text, n) : n) + hyphen;
    size_t room = l->width > l->column ? l->width - l->column : 0;
    if (columns < room) l->align_spaces = l->align == 1 ? (room - columns) / 2 : room - columns;
  }
  if (!l->started && write_whole_line(l, text, n, hyphen)) return;
  if (!l->started) write_prefix(l, n != 0 || hyphen);
  write_text(l, text, n);
  if (hyphen) emit_byte(l, '-');
  emit_byte(l, '\n');
  l->started = false;
}

void reset_line(Lines* l) {
  l->text.clear();
  l->breaks.clear();
  l->begun = false;
  l->no_break = false;
  l->uncounted = 0;
  l->space = 0;
}

// Writes all but the last `keep` bytes of an unfilled line's text and keeps
// those.
void hand_on(Lines* l, size_t keep) {
  if (!l->started) write_prefix(l, true);
  l->started = true;
  write_text(l, l->text.data, l->text.size - keep);
  text_erase_front(l, l->text.size - keep);
  l->breaks.clear();
}

// Where a word longer than the room breaks, in its first `end` bytes that
// fit (end < size): at the last place after a form control's space, or
// after a '/' but between two, or before a '?', '&' or '#', that leaves
// more than slashes on the line; else at `end`, or before the first of two
// slashes that `end` divides. So a control wider than the line breaks
// between its words, a URL between the names of its path and before its
// query and its parts, and "//" stays whole.
size_t word_break(const unsigned char* t, size_t end) {
  size_t first = 0;  // its first byte that is no slash
  while (first < end && t[first] == '/') ++first;
  // A control's space right after the room ends the line, and shows not.
  if (t[end] == kGlueMark) return end + 1;
  for (size_t at = end; at > first; --at) {
    const unsigned char after = t[at];
    if (t[at - 1] == kGlueMark || (t[at - 1] == '/' && after != '/') || after == '?' || after == '&' || after == '#')
      return at;
  }
  return end > first && t[end - 1] == '/' && t[end] == '/' ? end - 1 : end;
}

// Breaks a line whose text is longer than the room: at the last break
// opportunity that leaves a line which fits and is not empty (a space, a
// soft hyphen, a zero-width space, or in UTF-8 a place between two
// characters, may_break_between), else where a long word may break
// (word_break). The rest begins the next line, under the text of this one.
void break_line(Lines* l) {
  const size_t fits = l->limit;
  const unsigned char* t = l->text.data;
  const size_t size = l->text.size;
  size_t end_columns;
  const size_t end = bytes_within(*l, fits, &end_columns);  // t[0, end) fits, and end < size
  size_t cut = 0, next = 0;
  bool hyphen = false;
  // The last space at or before `end`: the line ends before the spaces it
  // belongs to.
  for (size_t i = end < size ? end + 1 : size; i-- > 0;) {
    if (t[i] != ' ') continue;
    for (cut = i; cut > 0 && t[cut - 1] == ' ';) --cut;
    for (next = i + 1; next < size && t[next] == ' ';) ++next;
    break;
  }
  for (size_t i = l->breaks.size; i-- > 0;) {
    const Lines::Break b = l->breaks[i];
    if (b.at <= cut) break;
    // No break within a character's bytes (malformed text may hold one).
    if (l->utf8 && b.at < size && is_utf8_continuation(t[b.at])) continue;
    if (columns_before(*l, b.at) + b.hyphen > fits) continue;
    cut = next = b.at;
    hyphen = b.hyphen;
    break;
  }
  if (l->utf8 && l->uncounted != 0) {
    const size_t at = last_break_between_characters(t, size, cut, end);
    if (at > cut) {
      cut = next = at;
      hyphen = false;
    }
  }
  if (cut == 0 && end < size) cut = next = word_break(t, end);
  // The room is narrower than the first character (a wide one in one
  // column): it goes on this line all the same.
  if (cut == 0) cut = next = l->utf8 ? text_character(t, t + size).length : 1;
  // A piece of nothing but no-break spaces is no line, as a whole line of
  // them is none (end_line).
  size_t shown = cut;
  while (shown > 0 && (is_blank(t[shown - 1]) || is_mark(t[shown - 1]))) --shown;
  if (shown != 0 || hyphen) write_line(l, t, cut, hyphen);
  text_erase_front(l, next, next == end ? end_columns : SIZE_MAX);
  size_t kept = 0;
  for (size_t i = 0; i < l->breaks.size; ++i) {
    const Lines::Break b = l->breaks[i];
    if (b.at > next) l->breaks[kept++] = {b.at - next, b.hyphen};
  }
  l->breaks.resize_down(kept);
  place(l);
}

void add_break(Lines* l, bool hyphen) {
  if (l->text.size == 0 || l->space != 0) return;
  l->breaks.push_back({l->text.size, hyphen});
}

}  // namespace

void lines_open(Lines* l, Appender* out, unsigned width, bool utf8, GrowArray<unsigned char>* memory) {
  l->out = out;
  l->memory = memory;
  l->utf8 = utf8;
  if (utf8) {
    // U+2500, the box-drawing line that byte 0xC4 shows in the code pages.
    l->rule_sign[0] = 0xE2, l->rule_sign[1] = 0x94, l->rule_sign[2] = 0x80;
    l->rule_size = 3;
  }
  l->width = width;
  l->indent_cap = (width == 0 ? kWebWidth : width) / 2;
}

void put_long_word(Lines* l, const unsigned char* bytes, size_t n) {
  if (n == 0) return;
  if (!l->begun) begin(l);
  if (l->space != 0 && l->text.size != 0) l->text.append_copies(' ', l->space);
  l->space = 0;
  if (l->width == 0) {
    text_append(l, bytes, n);
    if (l->text.size > kHandOn) hand_on(l, 0);
    return;
  }
  // Text that begins a line and is longer than the room is most of a
  // paragraph: its lines are written from it as they stand, each ending
  // before the last space that fits, as break_line would break them.
  // Where spaces stand in a row, or no space fits (a word longer than the
  // room), break_line takes over.
  while (l->text.size == 0 && n > l->limit && !l->utf8) {
    size_t cut = l->limit;
    while (cut > 0 && bytes[cut] != ' ') --cut;
    if (cut == 0 || bytes[cut - 1] == ' ' || (cut + 1 < n && bytes[cut + 1] == ' ')) break;
    write_line(l, bytes, cut, false);
    bytes += cut + 1;
    n -= cut + 1;
    place(l);
  }
  // A word is added a line's room at a time, so that the text kept stays
  // short however long the word is.
  while (n > 0) {
    size_t part = l->limit + 1;
    if (part > n) part = n;
    // A character's bytes go in together, so that its columns are counted
    // once.
    for (size_t k = 0; l->utf8 && k < kLongestUtf8 - 1 && part < n && is_utf8_continuation(bytes[part]); ++k) ++part;
    size_t before = l->text.size;
    text_append(l, bytes, part);
    if (l->text.size == before) return;  // no memory: the rest is lost, and lines_close tells
    bytes += part;
    n -= part;
    while (columns(*l) > l->limit) break_line(l);
  }
}

namespace {

// A mark (kNoBreakMark, kGlueMark) as a character of the word it stands in.
void put_mark(Lines* l, unsigned char mark) {
  static const unsigned char kMarks[2][kShortWord] = {{kNoBreakMark}, {kGlueMark}};
  put_word(l, kMarks[mark], 1);
  l->no_break = true;
}

}  // namespace

void put_no_break_space(Lines* l, const unsigned char* shown, size_t size) {
  if (size > sizeof l->no_break_space) size = sizeof l->no_break_space;
  std::memcpy(l->no_break_space, shown, size);
  l->no_break_size = static_cast<unsigned char>(size);
  put_mark(l, kNoBreakMark);
}

void put_glue_space(Lines* l) { put_mark(l, kGlueMark); }
void put_glued(Lines* l, const unsigned char* bytes, size_t n) {
  const unsigned char space = l->space;
  l->space = 0;
  put_word(l, bytes, n);
  if (l->text.size != 0) l->space = space;
}

void put_soft_hyphen(Lines* l) { add_break(l, true); }

void put_zero_width_space(Lines* l) { add_break(l, false); }

void put_pre_text(Lines* l, const unsigned char* bytes, size_t n) {
  if (n == 0) return;
  if (!l->begun) begin(l);
  text_append(l, bytes, n);
  if (l->text.size > kHandOn) {
    // The blanks at the end stay, as they go if the line ends after them.
    size_t keep = 0;
    while (keep < l->text.size && is_blank(l->text[l->text.size - 1 - keep])) ++keep;
    hand_on(l, keep);
  }
}

void pre_line_end(Lines* l) {
  while (l->text.size != 0 && is_blank(l->text.back())) l->text.pop_back();
  if (l->text.size == 0 && !l->started) {
    if (l->marker_size != 0) end_item(l);
    else ++l->owed_empty;
    reset_line(l);
    return;
  }
  write_line(l, l->text.data, l->text.size, false);
  reset_line(l);
}

void end_line(Lines* l) {
  // No-break spaces at the end of a line are as blank as spaces: a line of
  // nothing but them is no line.
  while (l->text.size != 0 && (is_blank(l->text.back()) || is_mark(l->text.back()))) l->text.pop_back();
  if (l->text.size != 0 || l->started) write_line(l, l->text.data, l->text.size, false);
  reset_line(l);
}

void line_break(Lines* l) {
  if (l->text.size != 0 || l->started) end_line(l);
  else if (l->marker_size != 0) end_item(l);
  else ++l->owed_empty;
}

void set_marker(Lines* l, const char* marker, size_t n) {
  end_item(l);
  if (n > kLongestMarker) n = kLongestMarker;
  std::memcpy(l->marker, marker, n);
  l->marker_size = n;
}

void end_item(Lines* l) {
  if (l->marker_size == 0) return;
  end_line(l);
  if (marker_too_long(*l)) {
    write_marker_alone(l);
    return;
  }
  l->column = begin_column(*l);
  write_line(l, nullptr, 0, false);
}

void put_rule(Lines* l) {
  end_line(l);
  end_item(l);
  owe_margin(l);
  l->column = begin_column(*l);
  unsigned right = l->width == 0 ? kWebWidth : l->width;
  size_t n = right > l->column ? right - l->column : 1;
  write_prefix(l, true);
  for (size_t i = 0; i < n; ++i) emit(l, l->rule_sign, l->rule_size);
  emit_byte(l, '\n');
  owe_margin(l);
}

bool lines_finish(Lines* l) {
  end_line(l);
  end_item(l);
  return !l->text.failed && !l->breaks.failed;
}

bool lines_close(Lines* l) {
  bool complete = lines_finish(l);
  l->text.release();
  l->breaks.release();
  return complete;
}
