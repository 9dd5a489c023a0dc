// The last step of --web: the text and commands the markup and reference
// passes wrote (see layout/web_commands.h) laid out as lines, the way
// browsers lay out a page with their default styles.
//
//   - White space outside pre-formatted text collapses to one space between
//     words, none at the start or end of a line.
//   - Blocks start and end lines; paragraphs, headings, pre, quotes, tables,
//     rules and lists that are not inside a list have an empty line before
//     and after, and empty lines never pile up: at most one between two
//     blocks, none at the start or end of the text. A br ends the line; a br
//     where no line has begun makes an empty line.
//   - List items begin with a marker, right-aligned in the three columns
//     after the list's indent and followed by one space: "*", "o", "+" by
//     how deep the list is, or the item's number ("9.", "c.", "iv.") as the
//     ol's start, reversed and type and the li's value give it. An item's
//     text and its further blocks begin four columns in (further after a
//     longer marker); dd and blockquote are four columns in.
//   - Pre-formatted text keeps its spaces and line breaks, at the indent.
//   - hr is a line of the horizontal line sign.
//   - Tables are laid out in columns (layout/table.h).
//   - Control bytes other than white space, which no console shows, are '?'.
//   - Lines are filled to `width` columns (none: 0) and break at spaces,
//     zero-width spaces and soft hyphens (which then show '-'); a word
//     longer than the room is cut. No line's text begins further in than
//     half the width (of 80 columns when none is given).
//
// Which start and end tags close which open elements follows the HTML
// parser for the elements that matter here (a p ends at the next block, an
// li at the next li of its list, cells and rows at the next cell or row of
// their table), so that a page's unclosed elements are laid out as a
// browser lays them out.
#ifndef ZEB_LAYOUT_WEB_LAYOUT_H_
#define ZEB_LAYOUT_WEB_LAYOUT_H_

#include "streams/stream.h"

// Takes the whole of `in`, a work stream open for reading, and writes its
// lines to `out`, each ending in LF. `utf8`: the text is UTF-8 (--to=utf-8),
// where a character's bytes past the first take no column and a rule is
// U+2500; else a byte is a column and a rule byte 0xC4, the horizontal line
// of code pages 437 and 850. Opens and closes nothing, reports
// nothing; results of writes are not looked at (the Streams' error flags
// tell).
void lay_out_web(Stream* in, Stream* out, unsigned width, bool utf8);

#endif  // ZEB_LAYOUT_WEB_LAYOUT_H_
