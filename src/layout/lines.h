// The lines of the --web text: words, spaces and break opportunities in,
// lines filled to the width out, each at its block's indent, with list
// markers, empty lines between blocks and horizontal rules.
//
// A line's text is kept until it is complete, so that it can break at its
// last break opportunity; empty lines are kept owed until a line follows
// them, so that the text neither starts nor ends with one.
#ifndef ZEB_LAYOUT_LINES_H_
#define ZEB_LAYOUT_LINES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bytes/grow_array.h"
#include "layout/list_marker.h"
#include "streams/appender.h"
#include "web/width.h"

// A word of at most this many bytes is added to a line with one fixed-size
// copy; put_word reads this many bytes at its input whatever the word's
// length.
constexpr size_t kShortWord = 16;

// A line that is not filled is handed on in parts once it holds this much,
// so that a paragraph of any length needs no more memory.
constexpr size_t kHandOn = 64 * 1024;

// Stand in a line's text for a no-break space, which may show as a space
// byte where the line must not break, and for a space inside a form
// control, which shows as a space and where the line must not break
// either: no other byte of a line is NUL or 1 (control bytes reach the
// lines as '?').
constexpr unsigned char kNoBreakMark = 0;
constexpr unsigned char kGlueMark = 1;
inline bool is_mark(unsigned char c) { return c <= kGlueMark; }

struct Lines {
  Appender* out;        // where the lines go, or, when null, to `memory`
  GrowArray<unsigned char>* memory = nullptr;
  unsigned width;       // lines are filled to this many columns; 0: not filled
  unsigned indent_cap;  // no line's text begins further in (half the width)
  // --to=utf-8: a character takes the columns a terminal gives it
  // (layout/unicode_text.h). The signs a no-break space and a rule show as.
  bool utf8 = false;
  unsigned char no_break_space[4] = {' '};
  unsigned char no_break_size = 1;
  unsigned char rule_sign[3] = {0xC4};
  unsigned char rule_size = 1;

  // What the next line begins with: the indent of the block it belongs to
  // (set by the caller) and, for a list item's first line, its marker.
  unsigned indent = 0;
  // How a filled line stands in its room: 0 from its start, 1 centred, 2 to
  // the right (set by the caller); spaces owed before the next line's text
  // for it.
  uint8_t align = 0;
  size_t align_spaces = 0;
  char marker[kLongestMarker];
  size_t marker_size = 0;  // 0: none

  // The line being filled: its text after the indent. It may break at its
  // spaces and at the soft hyphens and zero-width spaces in `breaks`.
  struct Break {
    size_t at;    // offset in `text`
    bool hyphen;  // a soft hyphen, which shows '-' where the line breaks
  };
  GrowArray<unsigned char> text;
  GrowArray<Break> breaks;
  unsigned column = 0;   // where its text begins, once `begun`
  size_t limit = 0;      // the text that fits: the room after `column`, or kHandOn when not filled
  bool begun = false;    // it has text, or keeps white space (pre)
  bool started = false;  // its first part is written already (a long unfilled line)
  bool no_break = false;  // its text holds a kNoBreakMark or a kGlueMark
  size_t uncounted = 0;   // bytes of its text beyond the columns they take (utf8)
  unsigned char space = 0;  // a space owed before the next word

  // Empty lines owed before the next line: those of br and pre, and one for
  // a block's margin (margins in a row give one, not their sum).
  unsigned owed_empty = 0;
  bool owed_margin = false;
  bool any_line = false;  // a line was written
};

// Starts the lines of a text written through `out` (null: to `memory`);
// `width` 0 fills no line; `utf8`: the text is UTF-8 (--to=utf-8).
void lines_open(Lines* l, Appender* out, unsigned width, bool utf8, GrowArray<unsigned char>* memory = nullptr);

// Bytes of a word, with kShortWord bytes readable at `bytes`: no break
// opportunity inside them, but, in UTF-8, between two characters where
// may_break_between (layout/unicode_text.h) allows one (ideographs, kana).
// A word longer than the room on a line breaks after the last '/' that
// fits (not between two), or before a '?', '&' or '#', and where it has
// none is cut where the room ends; it goes on on the next line. Most words
// are short and fit: they are one copy.
void put_long_word(Lines* l, const unsigned char* bytes, size_t n);
inline void put_word(Lines* l, const unsigned char* bytes, size_t n) {
  size_t size = l->text.size + l->space + n;
  if (n != 0 && n <= kShortWord && l->begun && !l->utf8 && size <= l->limit && size + kShortWord <= l->text.capacity) {
    unsigned char* o = l->text.data + l->text.size;
    o[0] = o[1] = ' ';
    std::memcpy(o + l->space, bytes, kShortWord);
    l->text.size = size;
    l->space = 0;
    return;
  }
  put_long_word(l, bytes, n);
}
// Text of words with one space between them (kShortWord bytes readable at
// `bytes`): the spaces are where the line may break; one at either end
// collapses with the white space around it.
inline void put_space(Lines* l);
inline void put_text(Lines* l, const unsigned char* bytes, size_t n) {
  if (bytes[0] == ' ') {
    put_space(l);
    ++bytes;
    if (--n == 0) return;
  }
  bool trailing = bytes[n - 1] == ' ';
  put_word(l, bytes, n - trailing);
  if (trailing) put_space(l);
}
// Collapsible white space: one space between the words around it, none at
// the start or end of a line.
inline void put_space(Lines* l) {
  if (l->text.size != 0 && l->space == 0) l->space = 1;
}
// Bytes joined to the end of the word before them (kShortWord bytes
// readable at `bytes`), whatever space is owed after that word: the space
// stays owed after them, and no line breaks between the word and them.
void put_glued(Lines* l, const unsigned char* bytes, size_t n);
// A no-break space: a word character that shows as `no_break_space`, which
// it sets first (`size` bytes, one character).
void put_no_break_space(Lines* l, const unsigned char* shown, size_t size);
// A soft hyphen: the line may break there, showing '-'; nothing elsewhere.
void put_soft_hyphen(Lines* l);
// A zero-width space: the line may break there; it shows nothing.
void put_zero_width_space(Lines* l);
// A space inside a form control: it shows as a space, and no line breaks
// there.
void put_glue_space(Lines* l);

// Pre-formatted text: bytes as they are, no LF or CR among them; nothing
// collapses and the line does not break. pre_line_end() ends a line of it
// (an empty one too).
void put_pre_text(Lines* l, const unsigned char* bytes, size_t n);
void pre_line_end(Lines* l);

// Ends the line being filled, if it has anything.
void end_line(Lines* l);
// br: ends the line, or, where none has begun, makes an empty line.
void line_break(Lines* l);
// One empty line before whatever comes next.
inline void owe_margin(Lines* l) { l->owed_margin = true; }
// The indent of the lines that begin from now on.
inline void set_indent(Lines* l, unsigned indent) { l->indent = indent; }
// How the lines that are written from now on stand in their room: centred
// (1) or to the right (2) of what is left of the width once their text is
// in; never under no width, on a list item's first line or on a line
// handed on in parts.
inline void set_align(Lines* l, uint8_t align) { l->align = align; }
// The marker of a list item, which its first line will begin with; a marker
// still waiting (an item with no text) is written on a line of its own.
void set_marker(Lines* l, const char* marker, size_t n);
void end_item(Lines* l);
// hr: a line of the rule sign from the indent to the width (kWebWidth where
// lines are not filled), with a margin on both sides.
void put_rule(Lines* l);
// Ends the text: the last line is written, owed empty lines are not, and
// the memory of the lines goes back. False when memory ran out for a line
// on the way (the text is incomplete).
bool lines_close(Lines* l);
// The same, but that the memory of the line being filled (`text` and
// `breaks`) stays with them, empty, for lines that follow: the caller gives
// it back.
bool lines_finish(Lines* l);

#endif  // ZEB_LAYOUT_LINES_H_
