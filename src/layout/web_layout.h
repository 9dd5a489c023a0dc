// The last step of --web: the document (web/document.h) laid out as lines,
// the way browsers lay out a page with their default styles.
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
//     how deep the list is, or the item's number ("9.", "c.", "iv.") in its
//     list's numbering. An item's text and its further blocks begin four
//     columns in (further after a longer marker); dd and blockquote are four
//     columns in.
//   - Pre-formatted text keeps its spaces and line breaks, at the indent; a
//     line break right after the start tag of a pre, listing or textarea is
//     none.
//   - hr is a line of the horizontal line sign.
//   - Tables are laid out in columns (layout/table.h).
//   - Control bytes other than white space (DEL among them), which no
//     console shows, are '?'.
//   - Lines are filled to `width` columns (none: 0) and break at spaces,
//     zero-width spaces and soft hyphens (which then show '-'), and in
//     UTF-8 between ideographs where layout/unicode_text.h allows; a word
//     longer than the room breaks in its path (after a '/', before a '?',
//     '&' or '#') or is cut (layout/lines.h). No line's text begins further
//     in than half the width (of 80 columns when none is given).
#ifndef ZEB_LAYOUT_WEB_LAYOUT_H_
#define ZEB_LAYOUT_WEB_LAYOUT_H_

#include <string_view>

#include "bytes/grow_array.h"
#include "streams/appender.h"
#include "web/document.h"
#include "web/main_content.h"

// --refs: the links of the text numbered where their text ends, and listed
// with where they lead at the end of the text.
struct References {
  std::string_view base;  // --base: the page's own URL, or empty
  // The URLs that got a number, one a line (LF) in number order.
  GrowArray<unsigned char> urls;
};

// Writes the lines of `doc` to `out`, each ending in LF. `utf8`: the text
// is UTF-8 (--to=utf-8), where a character takes the columns a terminal
// gives it (layout/unicode_text.h) and a rule is U+2500; else a byte is a
// column and a rule byte 0xC4, the horizontal line of code pages 437 and
// 850. False when memory
// ran out on the way: the lines written are then incomplete. The memory of
// what the layout has passed goes back on the way (document_passed): the
// document is not read again.
//
// With `parts` (--main: one per element, web/main_content.h), only main
// content is laid out: an element kOut is skipped whole, the text right
// inside one kAround is, and text outside every element is laid out only
// when every element is kIn.
//
// With `refs`, each link (doc->refs) whose text is laid out gets a number,
// "[N]" right after its text and joined to its last word: numbers count
// from 1 in the order the text is laid out, and a link whose URL has one
// already gets that one. A link's URL is its href resolved (url/url.h)
// against the page's base: its first base element's href, resolved
// against refs->base when that is given, else refs->base; when neither is
// known it stays as the page writes it. An empty href, one that begins with
// '#', a javascript: URL and the page's own URL (refs->base) with a
// fragment get no number. When any link has one, the text ends with an
// empty line, "References", an empty line and the URLs, laid out as the
// items of an ordered list; refs->urls gets them too.
bool lay_out_web(Document* doc, Appender* out, unsigned width, bool utf8, const Part* parts = nullptr,
                 References* refs = nullptr);

#endif  // ZEB_LAYOUT_WEB_LAYOUT_H_
