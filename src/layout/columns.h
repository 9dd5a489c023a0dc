// The columns a character of a line takes, the one rule that the lines, the
// widths of a table's cells and the rows of a table count by.
#ifndef ZEB_LAYOUT_COLUMNS_H_
#define ZEB_LAYOUT_COLUMNS_H_

#include <cstddef>

#include "bytes/ascii.h"
#include "codepages/unicode.h"

// The column after `byte` at `column`: a TAB goes on to the next stop, a
// byte past a UTF-8 character's first (with `utf8`) takes none, any other
// byte one.
inline size_t next_column(size_t column, unsigned char byte, bool utf8) {
  if (byte == '\t') return (column / kTabStop + 1) * kTabStop;
  return utf8 && is_utf8_continuation(byte) ? column : column + 1;
}

#endif  // ZEB_LAYOUT_COLUMNS_H_
