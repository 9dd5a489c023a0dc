// Tables laid out as grids: the cells of a table listed from the document,
// their widths turned into the widths of the columns, and the lines of a
// row's cells written side by side.
//
//   - A column is as wide as its widest cell laid out on one line; columns
//     are two spaces apart; a row is as tall as its tallest cell; nothing
//     trails at a line end.
//   - A cell spanning columns (colspan) takes their widths and the spaces
//     between them; a cell covered by a rowspan from above leaves its place
//     empty; missing cells are empty.
//   - When the widest layout does not fit the width, the widest columns
//     shrink first, never below their longest word while another column is
//     wider than its own. When even the longest words do not fit, the table
//     is laid out row by row instead, the cells of a row as blocks one under
//     another and an empty line between two rows: no word that fits the
//     width is cut.
//   - A table whose rows each have one cell is a layout table: its cells are
//     laid out as plain blocks.
//   - The caption stands above the table; text of the table outside any
//     cell comes before it, as browsers show it.
#ifndef ZEB_LAYOUT_TABLE_H_
#define ZEB_LAYOUT_TABLE_H_

#include <cstddef>
#include <cstdint>

#include "bytes/grow_array.h"
#include "layout/lines.h"
#include "layout/measure.h"
#include "layout/style.h"

struct GridCell {
  uint32_t element;  // its td or th in the document
  uint32_t row, column;
  uint32_t colspan, rowspan;
  uint32_t min_width, max_width;
  uint32_t style;  // its own, as its content begins: in the grid's `styles`
};

// A caption of the table, and its style.
struct GridCaption {
  uint32_t element;
  Style style;
};

// A cell's lines once laid out: the bytes, and where each line starts.
struct CellLines {
  GrowArray<unsigned char> bytes;
  GrowArray<uint32_t> starts;  // line k is bytes[starts[k], starts[k + 1] - 1), its LF last
};

struct Grid {
  uint32_t element;             // its table in the document
  GrowArray<GridCell> cells;    // in page order: by row, then column
  // The styles of its cells, each once: the cells of a table mostly share
  // one.
  GrowArray<Style> styles;
  GrowArray<GridCaption> captions;
  // While its cells are listed: rows so far (the current one is rows - 1),
  // and for each column the first row that a rowspan from above no longer
  // covers.
  uint32_t rows = 0;
  GrowArray<uint32_t> covered_until;
  uint32_t next_column = 0;  // where the next cell of the current row goes
  bool row_open = false;
  bool listed = false;    // its cells and captions are listed
  bool measured = false;  // each cell's widths are known
  bool sized = false;     // `widths` is known
  Widths widths;          // the table's as a whole
  // What laying the table out works in: each column's narrowest, widest and
  // given width and where it begins, the cells of a row laid out, and a line
  // of the row.
  GrowArray<uint32_t> min_w, max_w, width;
  GrowArray<uint64_t> x;
  GrowArray<CellLines> laid;
  GrowArray<unsigned char> line;
};

// The grids a layout is done with, kept with their memory for its next
// tables: most pages hold many small tables, one after another.
struct GridPool {
  GrowArray<Grid*> free;
};

// A new empty grid for the table `element`, from the pool when it has one;
// null when memory ran out.
Grid* grid_new(GridPool* pool, uint32_t element);
// Gives the grid back to the pool, or its memory back when memory ran out
// for it (its arrays refuse to grow) or the pool has no room.
void grid_recycle(GridPool* pool, Grid* g);
// Gives back the memory of every grid in the pool.
void grid_pool_release(GridPool* pool);
// Whether memory ran out anywhere in the grid.
bool grid_failed(const Grid& g);
// The style of a cell.
inline const Style& cell_style(const Grid& g, const GridCell& c) { return g.styles[c.style]; }

// Makes a new row the current one.
void grid_start_row(Grid* g);
// Adds a cell to the current row (a row begins when none is open); false
// when memory ran out.
bool grid_add_cell(Grid* g, uint32_t element, uint32_t colspan, uint32_t rowspan, const Style& style);
bool grid_add_caption(Grid* g, uint32_t element, const Style& style);

// The columns of a table laid out as a grid; 0 for one laid out as blocks
// (rows of one cell each, or too many columns).
uint32_t grid_columns(const Grid& g);

// Each column's narrowest and widest, in min_w and max_w, from the cells'
// widths (measured). False when memory ran out.
bool grid_column_bounds(Grid* g, uint32_t columns);

// The width of a table as a whole: its columns and the gaps between them
// (or, laid out as blocks, its widest cell), its caption's and the text's
// before it. Its cells are measured.
Widths grid_widths(Grid* g, const Widths& before, const Widths& caption);

// The widths of the columns, in `width`, for a table that begins at
// `indent` on lines filled to `lines.width` (0: not filled), and where each
// begins, in `x`; or, when the columns cannot hold their longest words, row
// by row.
enum class GridPlan : uint8_t {
  kColumns,  // in columns, at the widths in `width`
  kRows,     // row by row: the cells of a row as blocks, rows apart
  kCells,    // each cell as a block (memory ran out for the columns)
};
GridPlan grid_plan(Grid* g, uint32_t columns, const Lines& lines, unsigned indent);
// How far a table laid out in columns (kColumns) moves right when its lines
// are centred or right-aligned (lines.align): as a whole, within the room
// grid_plan gave it; 0 when they are not, or no width is set.
uint64_t table_shift(const Grid& g, uint32_t columns, const Lines& lines, unsigned indent);

// The columns a cell takes: those of its columns and the gaps between them.
uint64_t grid_cell_width(const Grid& g, const GridCell& c);

// Splits a cell's laid-out bytes into its lines.
void cell_lines_index(CellLines* c);
size_t line_count(const CellLines& c);

// Writes line k of the row whose cells [first, end) of g->cells are laid
// out in g->laid (the first `ready` of them) to `lines`, the cells' lines
// side by side at their columns moved `shift` columns right, as a line of
// pre-formatted text.
void put_row_line(Grid* g, size_t first, size_t end, size_t ready, size_t k, Lines* lines, bool utf8,
                  uint64_t shift = 0);

#endif  // ZEB_LAYOUT_TABLE_H_
