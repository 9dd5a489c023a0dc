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
  // The columns of the line's last word, which text that follows with no
  // space between (a no-break space, the next run of text) joins, and a
  // link's number joins whatever space is owed after it: 0 where the line
  // may break after it (a soft hyphen). Under utf8, the break class of its
  // last character (may_break_between).
  uint64_t word = 0;
  uint8_t last_class = 0;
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
inline void put_glue_space(Measure* m) { put_no_break_space(m, nullptr, 1); }
// Joined to the word before them, whatever space is owed after it.
void put_glued(Measure* m, const unsigned char* bytes, size_t n);
// Places where the line may break: the word ends there.
inline void put_soft_hyphen(Measure* m) { m->word = 0; }
inline void put_zero_width_space(Measure* m) { m->word = 0; }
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

// The words of text [p, p + n) that begins and ends in no space, as
// longest_word reads them: the columns of the longest, of the first and of
// the last; whether there is more than one; under utf8 the break classes
// of its first and its last character that is no combining mark.
struct WordEnds {
  uint64_t longest = 0, first = 0, last = 0;
  bool one_word = true;
  uint8_t first_class = 0, last_class = 0;
};
WordEnds word_ends(const unsigned char* p, size_t n, bool utf8);

#endif  // ZEB_LAYOUT_MEASURE_H_
