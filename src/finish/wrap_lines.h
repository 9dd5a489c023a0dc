// Line wrapping for a narrow console: the finished text, with every line
// longer than a given number of columns broken into lines that fit.
#ifndef ZEB_FINISH_WRAP_LINES_H_
#define ZEB_FINISH_WRAP_LINES_H_

#include "bytes/ascii.h"
#include "streams/stream.h"

// The widths a user may ask for; 0 asks for no wrapping.
constexpr unsigned kNarrowestWrap = 10;
constexpr unsigned kWidestWrap = 10000;

// Reads a work stream whole (the text as the line-finishing passes leave
// it: lines ending in LF) and writes it to `out` with every line longer
// than `width` columns broken.
//
// Columns: every byte takes one column (bytes from 0x80 up and control bytes
// included) except a TAB, which advances to the next multiple of 8. With
// `utf8` (a text written in UTF-8) a character is one column whatever its
// bytes: the continuation bytes 0x80-0xBF take none, so that a line is
// never cut inside a character. TABs are
// kept, not expanded to spaces: every output line starts at column 0, so
// the console puts each TAB where it was counted; a TAB after a break counts
// from the start of its new line.
//
// Where a line breaks: a piece ends before the last run of blanks (spaces
// and TABs) that begins at or before column width + 1, so that the piece
// fits and a blank follows it there; a TAB that would cross column width is
// such a blank. Every blank of that run goes, and the next piece begins with
// the byte after it. A piece is never empty, so blanks at the very start of
// a line are no place to break: a word with no blank to break at before
// column width + 1 is cut after width columns and goes on on the next line.
// So:
//   - a line of width columns or fewer is copied unchanged;
//   - no piece but a line's last ends in a blank, and the last one only
//     when the line itself does;
//   - breaking never makes an empty line, so the empty lines are the
//     input's: none comes before the first line or beside another.
// Blanks at the start of a line are kept, unless they reach past column
// width: then they go and the line's text starts at column 0. A line of
// only blanks longer than width keeps the blanks that fit: it stays a line
// of blanks rather than becoming an empty line, which could put two empty
// lines together.
//
// `width` is kNarrowestWrap to kWidestWrap (a TAB must fit on a line of its
// own), and every line of `in` ends in an LF, as the line finishing passes
// leave them. Only LFs are written: a disk file in text mode makes each a
// CR LF itself.
void wrap_lines(Stream* in, Stream* out, unsigned width, bool utf8 = false);

#endif  // ZEB_FINISH_WRAP_LINES_H_
