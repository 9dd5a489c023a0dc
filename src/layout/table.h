// Tables laid out as grids: each cell's content, recorded as a flow while
// the table is read, is measured, the columns get their widths, and each
// row is written line by line with its cells side by side.
//
//   - A column is as wide as its widest cell laid out on one line; columns
//     are two spaces apart; a row is as tall as its tallest cell; nothing
//     trails at a line end.
//   - A cell spanning columns (colspan) takes their widths and the spaces
//     between them; a cell covered by a rowspan from above leaves its place
//     empty; missing cells are empty.
//   - When the widest layout does not fit the width, the widest columns
//     shrink first, never below their longest word while another column is
//     wider than its own; when even the longest words do not fit, words are
//     cut. A table whose columns cannot get three columns each is written
//     cell by cell instead, each cell's content on lines of its own.
//   - A table whose rows each have one cell is a layout table: its cells are
//     laid out as plain blocks.
//   - The caption stands above the table; text of the table outside any
//     cell comes before it, as browsers show it.
#ifndef ZEB_LAYOUT_TABLE_H_
#define ZEB_LAYOUT_TABLE_H_

#include <cstddef>
#include <cstdint>

#include "bytes/grow_array.h"
#include "layout/flow.h"
#include "layout/lines.h"

// A cell's colspan and rowspan are held to these, as browsers hold them.
constexpr uint32_t kWidestSpan = 1000;
constexpr uint32_t kTallestSpan = 65534;

struct TableCell {
  size_t first, end;  // its events in the table's `cells_flow`
  uint32_t row, column;
  uint32_t colspan, rowspan;
  uint32_t min_width, max_width;
};

// A cell's lines once laid out: the bytes, and where each line starts.
struct CellLines {
  GrowArray<unsigned char> bytes;
  GrowArray<uint32_t> starts;  // line k is bytes[starts[k], starts[k + 1] - 1), its LF last
};

struct Table {
  Flow before;   // text of the table outside its cells
  Flow caption;
  Flow cells_flow;             // the content of every cell, one after another
  GrowArray<TableCell> cells;  // in page order: by row, then column
  // While it is read: rows so far (the current one is rows - 1), and for
  // each column the first row that a rowspan from above no longer covers.
  uint32_t rows = 0;
  GrowArray<uint32_t> covered_until;
  uint32_t next_column = 0;  // where the next cell of the current row goes
  bool row_open = false;
  Flow* outer = nullptr;  // where the table itself is recorded, null at the top
  bool measured = false;
  bool incomplete = false;  // memory ran out for the lines of a cell

  // What measuring and laying the table out work in: each column's
  // narrowest, widest and given width and where it begins, the cells of a
  // row laid out, and a line of the row. Kept with the table, so that the
  // next table that takes it over from the pool needs no new memory.
  GrowArray<uint32_t> min_w, max_w, width;
  GrowArray<uint64_t> x;
  GrowArray<CellLines> laid;
  GrowArray<unsigned char> line;
};

// The tables a layout is done with, kept with their memory for its next
// tables: most pages hold many small tables, one after another.
struct TablePool {
  GrowArray<Table*> free;
};

// A new empty table, from the pool when it has one; null when memory ran
// out.
Table* table_new(TablePool* pool);
// Gives the table, and every table inside it, back to the pool (or their
// memory back, for a table whose memory ran out or that the pool has no
// room for).
void table_recycle(TablePool* pool, Table* t);
// Gives back the memory of every table in the pool.
void table_pool_release(TablePool* pool);

// Makes a new row the current one.
void table_start_row(Table* t);
// Adds a cell to the current row (a row begins when none is open), its
// content recorded from now on at the end of `cells_flow`; returns it, or
// null when memory ran out. table_end_cell() ends its content.
TableCell* table_add_cell(Table* t, uint32_t colspan, uint32_t rowspan);
void table_end_cell(Table* t);

// Lays the events [first, end) of `flow` out on `lines`, each indent in them
// moved `base` columns in.
void play_flow(const Flow& flow, size_t first, size_t end, Lines* lines, unsigned base);
inline void play_flow(const Flow& flow, Lines* lines, unsigned base) { play_flow(flow, 0, flow.events.size, lines, base); }

// Lays the table out on `lines`, at its indent and within its width.
void play_table(Table* t, Lines* lines);

// Whether memory ran out anywhere in the table.
bool table_failed(const Table& t);

#endif  // ZEB_LAYOUT_TABLE_H_
