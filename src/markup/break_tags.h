// The break-tag table: the bare tags that leave a line break (or a space) in
// the text when they are removed.
#ifndef ZEB_MARKUP_BREAK_TAGS_H_
#define ZEB_MARKUP_BREAK_TAGS_H_

#include <cstddef>

#include "bytes/text_index.h"

struct BreakTag {
  const char* text;  // upper-case tag text without its '>', zero-terminated
  int byte;          // the byte written for the tag; 0 only in the final row
};

// 22 rows searched in order, then a final row whose byte is 0; that row ends
// the table and is never compared. Rows 0 and 1 (paragraph start and end)
// write CR and LF after their byte. (A row "<FONT colo" would hold
// lower-case letters and so never equal an upper-cased tag: it is left out.)
inline constexpr BreakTag break_tags[] = {
    {"<P", '\n'},     {"</P", '\n'},   {"<HR", '\n'},         {"<BR", '\n'},
    {"<LH", '\n'},    {"<LI", '\n'},   {"<DT", '\n'},         {"<DD", '\n'},
    {"<TD", '\n'},    {"<TR", '\n'},   {"<UL", '\n'},         {"</TD", '\n'},
    {"</TR", ' '},    {"</H1", '\n'},  {"</H2", '\n'},        {"</H3", '\n'},
    {"</H4", '\n'},   {"</H5", '\n'},  {"</H6", '\n'},        {"</UL", '\n'},
    {"<PRE", '\n'},   {"</PRE", '\n'}, {"", 0},
};

// Rows below this index write CR, LF after their byte.
constexpr int kParagraphRows = 2;

constexpr size_t kBreakTagRows = sizeof break_tags / sizeof break_tags[0] - 1;  // the final row not counted

// Finds the first equal row of the table (compared without the final row).
inline constexpr auto kBreakTagIndex = make_text_index<kBreakTagRows, 64>(break_tags, kBreakTagRows);

// Refuses most tags that are no row by their shape alone.
inline constexpr NameShapes kBreakTagShapes = make_name_shapes(break_tags, kBreakTagRows);

#endif  // ZEB_MARKUP_BREAK_TAGS_H_
