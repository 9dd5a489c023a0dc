// The columns a character of a line takes, the one rule that the lines, the
// widths of a table's cells and the rows of a table count by.
#ifndef ZEB_LAYOUT_COLUMNS_H_
#define ZEB_LAYOUT_COLUMNS_H_

#include <cstddef>
#include <cstring>

#include "bytes/ascii.h"
#include "layout/unicode_text.h"

// Where a TAB at `column` goes on to.
inline size_t tab_stop_after(size_t column) { return (column / kTabStop + 1) * kTabStop; }

// The column after the text [p, p + n) that begins at `column`: a TAB goes
// on to the next stop, other text takes its columns (with `utf8`, as
// utf8_columns counts them; else a column a byte).
inline size_t columns_after(size_t column, const unsigned char* p, size_t n, bool utf8) {
  for (;;) {
    const void* tab = std::memchr(p, '\t', n);
    const size_t run = tab ? static_cast<size_t>(static_cast<const unsigned char*>(tab) - p) : n;
    column += utf8 ? utf8_columns(p, run) : run;
    if (!tab) return column;
    column = tab_stop_after(column);
    p += run + 1;
    n -= run + 1;
  }
}

#endif  // ZEB_LAYOUT_COLUMNS_H_
