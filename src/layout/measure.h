// How wide content is, worked out from the same calls that lay it out on
// lines (layout/lines.h), without laying it out: its widest line when no
// line is filled, and its longest word with the indent of its line. A
// table's column is never narrower than the second, and wants the first.
//
// Lines begin at their indent, held to half of kWebWidth as unfilled lines
// are, or after their list item's marker and a space. Indents are counted
// from where the content itself begins: one that its blocks do not change
// counts as 0.
#ifndef ZEB_LAYOUT_MEASURE_H_
#define ZEB_LAYOUT_MEASURE_H_

#include <cstddef>
#include <cstdint>

struct Widths {
  uint64_t widest = 0;
  uint64_t narrowest = 0;
};

struct Measure {
  bool utf8 = false;     // --to=utf-8: characters take the columns a terminal gives them
  unsigned current = 0;  // the indent the lines would have now
  uint64_t indent = 0;   // the indent counted, from the content's own
  uint64_t marker = 0;   // the size of the marker the next line begins with
  uint64_t line = 0;     // columns of the line so far, after its indent
  bool pending = false;  // a space is owed before the next word
  Widths w;
};

// Starts measuring content whose lines begin at `indent`.
inline void measure_open(Measure* m, unsigned indent, bool utf8) {
  *m = Measure{};
  m->utf8 = utf8;
  m->current = indent;
}
// The widths of what was measured; narrowest is at most widest.
Widths measure_close(Measure* m);

// The calls of layout/lines.h, counted.
void put_text(Measure* m, const unsigned char* bytes, size_t n);
inline void put_space(Measure* m) { m->pending = m->line != 0; }
void put_no_break_space(Measure* m, const unsigned char* shown, size_t size);
// Counted as a word of their own with no space before it: the word they are
// joined to was counted already.
void put_glued(Measure* m, const unsigned char* bytes, size_t n);
inline void put_soft_hyphen(Measure*) {}
inline void put_zero_width_space(Measure*) {}
void put_pre_text(Measure* m, const unsigned char* bytes, size_t n);
void end_line(Measure* m);
inline void pre_line_end(Measure* m) { end_line(m); }
inline void line_break(Measure* m) { end_line(m); }
inline void end_item(Measure* m) { end_line(m); }
inline void owe_margin(Measure*) {}
inline void set_indent(Measure* m, unsigned indent) {
  if (indent == m->current) return;
  m->current = indent;
  m->indent = indent;
}
// Alignment moves lines within their room: their widths stay.
inline void set_align(Measure*, uint8_t) {}
void set_marker(Measure* m, const char* marker, size_t n);
void put_rule(Measure* m);
// A table inside, `inner` wide, on lines of its own.
void put_table(Measure* m, const Widths& inner);

// The columns of the longest word of [p, p + n), words being what lies
// between spaces and, in UTF-8, between the characters where a line may
// break (may_break_between in layout/unicode_text.h: ideographs, kana).
uint64_t longest_word(const unsigned char* p, size_t n, bool utf8);

#endif  // ZEB_LAYOUT_MEASURE_H_
