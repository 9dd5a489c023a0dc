// The break-tag table: the bare tags that leave a line break (or a space) in
// the text when they are removed.
#ifndef ZEB_MARKUP_BREAK_TAGS_H_
#define ZEB_MARKUP_BREAK_TAGS_H_

struct BreakTag {
  const char* text;  // upper-case tag text without its '>', zero-terminated
  int byte;          // the byte written for the tag; 0 only in the final row
};

// 23 rows searched in order, then a final row whose byte is 0; that row ends
// the table and is never compared. Rows 0 and 1 (paragraph start and end)
// write CR and LF after their byte. Row 22 holds lower-case letters and so
// never equals an upper-cased tag.
extern const BreakTag break_tags[];

// Rows below this index write CR, LF after their byte.
constexpr int kParagraphRows = 2;

#endif  // ZEB_MARKUP_BREAK_TAGS_H_
