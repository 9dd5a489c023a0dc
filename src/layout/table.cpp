/*
 * Places a table's cells in a grid, chooses the columns' widths and writes the rows' lines side by
 * side. Cells are first recorded with grid_add_cell, which gives them their columns; grid_columns
 * then tells whether a grid is worth laying out. From the cells' least and greatest widths,
 * grid_column_bounds derives those of the columns, and grid_plan fits them into the room and sets
 * where they begin. Only after that do grid_cell_width, table_shift and put_row_line have
 * positions to work with. The Grid carries this state between calls and is reused through a pool.
 */
#include "layout/table.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "bytes/memory.h"
#include "layout/columns.h"
#include "layout/style.h"

namespace {

// Beyond this many columns a table is written cell by cell: a grid that
// wide fits no console, and its bookkeeping would outgrow the page.
constexpr uint32_t kWidestGrid = 20000;

// The columns between two cells of a row.
constexpr uint32_t kGap = 2;

// The sum of `widths` over [first, first + n) and the gaps between them.
uint64_t span_width(const GrowArray<uint32_t>& widths, uint32_t first, uint32_t n) {
  // `n` must be at least 1, or `n - 1` wraps. Widths 5, 3 and 4 take 12 and two gaps, 16.
  uint64_t sum = kGap * uint64_t{n - 1};
  for (uint32_t k = first; k < first + n; ++k) sum += widths[k];
  return sum;
}

// Widens the columns a cell spans, evenly, until they hold `want`.
void spread(GrowArray<uint32_t>* widths, uint32_t first, uint32_t n, uint32_t want) {
  uint64_t have = span_width(*widths, first, n);
  if (have >= want) return;
  uint64_t more = want - have;
  // The remainder goes to the leftmost columns, one each. Widths 3 and 4 that must hold 12 have 9
  // with their gap; of the 3 missing the first takes 2 and the second 1, which gives 5 and 5.
  for (uint32_t k = 0; k < n; ++k) (*widths)[first + k] += static_cast<uint32_t>(more / n + (k < more % n));
}

// The largest level L such that the columns, each held to
// max(floor, min(ceiling, L)), take at most `room` in all.
template <typename WidthAt>
uint32_t fitting_level(uint32_t columns, uint64_t room, uint32_t highest, WidthAt width_at) {
  // A binary search, which needs `width_at` never to shrink as the level grows. Level 0 is
  // returned untested when nothing higher fits, so the caller must know that it does.
  uint32_t lo = 0, hi = highest;
  while (lo < hi) {
    // Rounded up, so that `lo = mid` always moves on; rounded down, it would loop forever once hi
    // is lo + 1.
    uint32_t mid = lo + (hi - lo + 1) / 2;
    uint64_t sum = 0;
    for (uint32_t c = 0; c < columns; ++c) sum += width_at(c, mid);
    if (sum <= room) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

void wider(Widths* w, const Widths& other) {
  if (other.widest > w->widest) w->widest = other.widest;
  if (other.narrowest > w->narrowest) w->narrowest = other.narrowest;
}

// A line runs up to the start of the next, less its LF, so the cell's last line must end in an LF
// too.
size_t line_size(const CellLines& c, size_t k) { return c.starts[k + 1] - c.starts[k] - 1; }

// Appends line k of a cell to a row's line that takes `*columns`, its TABs
// as spaces (a cell's lines stand side by side with others').
void append_line(GrowArray<unsigned char>* out, size_t* columns, const CellLines& c, size_t k, bool utf8) {
  const unsigned char* p = c.bytes.data + c.starts[k];
  size_t n = line_size(c, k);
  // Counted from the cell's own edge, not the row's, so the tab stops fall where they would if the
  // cell stood alone.
  size_t column = 0;
  for (;;) {
    const void* tab = std::memchr(p, '\t', n);
    const size_t run = tab ? static_cast<size_t>(static_cast<const unsigned char*>(tab) - p) : n;
    out->append(p, run);
    column += utf8 ? utf8_columns(p, run) : run;
    if (!tab) break;
    out->append_copies(' ', tab_stop_after(column) - column);
    column = tab_stop_after(column);
    p += run + 1;
    n -= run + 1;
  }
  *columns += column;
}

}  // namespace

namespace {

// No destructor is run, so every array is released by hand, and the buffers of the laid cells
// before the array that holds them.
void grid_free(Grid* g) {
  g->cells.release();
  g->styles.release();
  g->captions.release();
  g->covered_until.release();
  g->min_w.release();
  g->max_w.release();
  g->width.release();
  g->x.release();
  for (size_t i = 0; i < g->laid.size; ++i) {
    g->laid[i].bytes.release();
    g->laid[i].starts.release();
  }
  g->laid.release();
  g->line.release();
  memory_free(g);
}

}  // namespace

Grid* grid_new(GridPool* pool, uint32_t element) {
  Grid* g;
  if (pool->free.size != 0) {
    g = pool->free.back();
    pool->free.pop_back();
    // What a table's layout works in is cleared where it is used.
    g->cells.clear();
    g->styles.clear();
    g->captions.clear();
    g->covered_until.clear();
    g->rows = 0;
    g->next_column = 0;
    g->row_open = false;
    g->listed = g->measured = g->sized = false;
    g->widths = Widths{};
  } else {
    // The Grid is built in memory from memory_allocate, which is why grid_free ends in memory_free
    // and not in delete.
    void* memory = memory_allocate(sizeof(Grid));
    if (!memory) return nullptr;
    g = new (memory) Grid();
  }
  g->element = element;
  return g;
}

void grid_recycle(GridPool* pool, Grid* g) {
  if (!g) return;
  // Room in the pool is reserved before the push, so a grid that cannot be kept is freed rather
  // than lost. One with a failed array is not reused.
  if (!grid_failed(*g) && pool->free.reserve(pool->free.size + 1)) pool->free.push_back(g);
  else grid_free(g);
}

void grid_pool_release(GridPool* pool) {
  for (size_t i = 0; i < pool->free.size; ++i) grid_free(pool->free[i]);
  pool->free.release();
}

// The arrays remember a failed growth, so code that appends without checking can be asked about
// once, afterwards.
bool grid_failed(const Grid& g) {
  bool failed = g.cells.failed || g.styles.failed || g.captions.failed || g.covered_until.failed || g.min_w.failed || g.max_w.failed ||
                g.width.failed || g.x.failed || g.laid.failed || g.line.failed;
  for (size_t i = 0; i < g.laid.size && !failed; ++i) failed = g.laid[i].bytes.failed || g.laid[i].starts.failed;
  return failed;
}

// `covered_until` is left as it is: through it, cells of earlier rows that span down keep their
// columns in this one.
void grid_start_row(Grid* g) {
  ++g->rows;
  g->next_column = 0;
  g->row_open = true;
}

// A cell outside any open row opens one. `covered_until` holds, for a column, the first row that
// no cell above reaches: a cell in row 0 with a rowspan of 2 sets it to 2, so the first cell of
// row 1 moves on to the next column, and row 2 finds it free again.
bool grid_add_cell(Grid* g, uint32_t element, uint32_t colspan, uint32_t rowspan, const Style& style) {
  if (!g->row_open) grid_start_row(g);
  const uint32_t row = g->rows - 1;
  uint32_t column = g->next_column;
  while (column < g->covered_until.size && g->covered_until[column] > row) ++column;
  // A span that would pass the widest grid counts as one column, which also bounds how far
  // `covered_until` grows.
  if (column + colspan > kWidestGrid) colspan = 1;
  if (column < kWidestGrid) {
    while (g->covered_until.size < column + colspan && !g->covered_until.failed) g->covered_until.push_back(0);
    // If the array could not grow, the columns stay unmarked, and its failed flag reports it
    // through grid_failed.
    if (g->covered_until.size >= column + colspan)
      for (uint32_t k = column; k < column + colspan; ++k) g->covered_until[k] = row + rowspan;
  }
  g->next_column = column + colspan;
  // Neighbouring cells mostly share a style, so one is stored only when it differs from the last,
  // and a cell keeps its index.
  const Style* last = g->styles.size != 0 ? &g->styles.back() : nullptr;
  if (!last || !same_style(*last, style)) {
    g->styles.push_back(style);
    if (g->styles.failed) return false;
  }
  if (!g->cells.reserve(g->cells.size + 1)) return false;
  GridCell& cell = g->cells.data[g->cells.size++];
  cell = GridCell{};
  cell.element = element;
  cell.row = row;
  cell.column = column;
  cell.colspan = colspan;
  cell.rowspan = rowspan;
  cell.style = static_cast<uint32_t>(g->styles.size - 1);
  return true;
}

bool grid_add_caption(Grid* g, uint32_t element, const Style& style) {
  g->captions.push_back(GridCaption{element, style});
  return !g->captions.failed;
}

// Returns 0 where no grid is to be made: without cells, with no cell beyond a single first column,
// or past kWidestGrid.
uint32_t grid_columns(const Grid& g) {
  uint32_t columns = 0;
  bool one_per_row = true;
  for (size_t i = 0; i < g.cells.size; ++i) {
    const GridCell& c = g.cells[i];
    if (c.column + c.colspan > columns) columns = c.column + c.colspan;
    if (c.column != 0 || c.colspan != 1) one_per_row = false;
  }
  return one_per_row || columns > kWidestGrid ? 0 : columns;
}

// `columns` must come from grid_columns, so that no cell reaches past the arrays. Cells of one
// column are taken first; a spanning cell then adds only what its columns still lack.
bool grid_column_bounds(Grid* g, uint32_t columns) {
  GrowArray<uint32_t>* min_w = &g->min_w;
  GrowArray<uint32_t>* max_w = &g->max_w;
  min_w->clear();
  max_w->clear();
  min_w->append_copies(0, columns);
  max_w->append_copies(0, columns);
  if (min_w->failed || max_w->failed) return false;
  for (size_t i = 0; i < g->cells.size; ++i) {
    const GridCell& c = g->cells[i];
    if (c.colspan != 1) continue;
    if (c.min_width > (*min_w)[c.column]) (*min_w)[c.column] = c.min_width;
    if (c.max_width > (*max_w)[c.column]) (*max_w)[c.column] = c.max_width;
  }
  for (size_t i = 0; i < g->cells.size; ++i) {
    const GridCell& c = g->cells[i];
    if (c.colspan == 1) continue;
    spread(min_w, c.column, c.colspan, c.min_width);
    spread(max_w, c.column, c.colspan, c.max_width);
  }
  // The two bounds are spread apart from each other, so a least width can pass the greatest. With
  // least widths 1 and 5, greatest 1 and 20, and a spanning cell of 16 for both, the least become
  // 5 and 9 while the greatest stay; the first column's greatest is raised to 5.
  for (uint32_t k = 0; k < columns; ++k)
    if ((*max_w)[k] < (*min_w)[k]) (*max_w)[k] = (*min_w)[k];
  return true;
}

Widths grid_widths(Grid* g, const Widths& before, const Widths& caption) {
  Widths w = before;
  wider(&w, caption);
  uint32_t columns = grid_columns(*g);
  if (columns == 0) {
    // Without a grid the cells do not stand side by side, so the widest one counts and not their
    // sum.
    for (size_t i = 0; i < g->cells.size; ++i) wider(&w, Widths{g->cells[i].max_width, g->cells[i].min_width});
    return w;
  }
  if (grid_column_bounds(g, columns))
    wider(&w, Widths{span_width(g->max_w, 0, columns), span_width(g->min_w, 0, columns)});
  return w;
}

namespace {

// The room of a table: the width less its indent; none without a width.
uint64_t table_room(const Lines& lines, unsigned indent) {
  // Here 0 stands for no limit, so callers test lines.width themselves; a table with a limit gets
  // at least 1.
  if (lines.width == 0) return 0;
  const unsigned start = indent < lines.indent_cap ? indent : lines.indent_cap;
  return lines.width > start ? lines.width - start : 1;
}

}  // namespace

uint64_t table_shift(const Grid& g, uint32_t columns, const Lines& lines, unsigned indent) {
  // Without a start for every column, as grid_plan leaves them in `x`, there is nothing to measure
  // and the table is not moved.
  if (lines.align == 0 || lines.width == 0 || g.x.size != uint64_t{columns} + 1) return 0;
  const uint64_t room = table_room(lines, indent);
  const uint64_t table = g.x[columns] - kGap;  // where its last column ends
  if (table >= room) return 0;
  // A table of 50 in a room of 80 moves by 15 when centred and by 30 to the right.
  return lines.align == kCentred ? (room - table) / 2 : room - table;
}

// `columns` must be at least 1. Running out of memory gives kCells, which needs none of the arrays
// filled here.
GridPlan grid_plan(Grid* g, uint32_t columns, const Lines& lines, unsigned indent) {
  const GrowArray<uint32_t>& min_w = g->min_w;
  const GrowArray<uint32_t>& max_w = g->max_w;
  GrowArray<uint32_t>& width = g->width;
  width.clear();
  width.append_copies(0, columns);
  if (!grid_column_bounds(g, columns) || width.failed) return GridPlan::kCells;

  const uint64_t gaps = kGap * uint64_t{columns - 1};
  const uint64_t room = table_room(lines, indent);
  const bool fits = lines.width == 0 || span_width(max_w, 0, columns) <= room;
  uint32_t highest = 0;
  for (uint32_t k = 0; k < columns; ++k) highest = max_w[k] > highest ? max_w[k] : highest;
  if (fits) {
    for (uint32_t k = 0; k < columns; ++k) width[k] = max_w[k];
  } else if (span_width(min_w, 0, columns) <= room) {
    // The widest columns shrink first, none below its longest word.
    auto at = [&](uint32_t c, uint32_t level) { return min_w[c] > level ? min_w[c] : max_w[c] < level ? max_w[c] : level; };
    // The least widths and their gaps fit, so `room - gaps` cannot wrap and level 0 fits. Greatest
    // widths 10 and 40, with small least ones, in a room of 32 leave 30 after the gap: the level
    // is 20, and the columns get 10 and 20.
    uint32_t level = fitting_level(columns, room - gaps, highest, at);
    for (uint32_t k = 0; k < columns; ++k) width[k] = at(k, level);
  } else {
    // Even the longest words do not fit: row by row, cutting no word.
    return GridPlan::kRows;
  }

  // Where each column begins.
  GrowArray<uint64_t>& x = g->x;
  // There is one entry more than columns, and a gap follows the last column too: widths 10 and 20
  // give 0, 12 and 34, so the table ends at 34 - kGap.
  x.clear();
  if (!x.reserve(uint64_t{columns} + 1)) return GridPlan::kCells;
  x.push_back(0);
  for (uint32_t k = 0; k < columns; ++k) x.push_back(x[k] + width[k] + kGap);
  return GridPlan::kColumns;
}

// The gaps a cell spans are part of its room: across columns of 10 and 20 it has 32.
uint64_t grid_cell_width(const Grid& g, const GridCell& c) { return span_width(g.width, c.column, c.colspan); }

// Appends to `starts`, which must be empty before. "ab\ncd\n" gives 0, 3 and 6: the start of each
// line, then the size, which closes the last. An empty cell gives only 0, hence no lines.
void cell_lines_index(CellLines* c) {
  const unsigned char* bytes = c->bytes.data;
  const size_t size = c->bytes.size;
  for (size_t i = 0; i < size;) {
    c->starts.push_back(static_cast<uint32_t>(i));
    const void* lf = std::memchr(bytes + i, '\n', size - i);
    i = lf ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - bytes) + 1 : size;
  }
  c->starts.push_back(static_cast<uint32_t>(size));
}

size_t line_count(const CellLines& c) { return c.starts.size != 0 ? c.starts.size - 1 : 0; }

// Writes line `k` of the row whose cells are [first, end), of which the first `ready` are laid
// out; laid[i - first] belongs to cell i.
void put_row_line(Grid* g, size_t first, size_t end, size_t ready, size_t k, Lines* lines, bool utf8, uint64_t shift) {
  GrowArray<unsigned char>& line = g->line;
  line.clear();
  size_t line_columns = 0;
  for (size_t i = first; i < end && i - first < ready; ++i) {
    const CellLines& cl = g->laid[i - first];
    // A cell with nothing on this line adds no padding, so the row's line ends with the last text
    // on it.
    if (k >= line_count(cl) || line_size(cl, k) == 0) continue;
    uint64_t at = shift + g->x[g->cells[i].column];
    // Padding is counted in columns, not bytes, which differ under utf8. Text that already ran
    // past this cell's start is followed directly, without a space.
    if (line_columns < at) {
      line.append_copies(' ', at - line_columns);
      line_columns = at;
    }
    append_line(&line, &line_columns, cl, k, utf8);
  }
  // The line is ended even when it is empty, so blank lines within a row keep their height.
  if (line.size != 0) put_pre_text(lines, line.data, line.size);
  pre_line_end(lines);
}
