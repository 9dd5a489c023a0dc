#include "layout/table.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "bytes/ascii.h"
#include "bytes/memory.h"
#include "bytes/vec.h"
#include "codepages/unicode.h"
#include "finish/wrap_lines.h"

namespace {

// Beyond this many columns a table is written cell by cell: a grid that
// wide fits no console, and its bookkeeping would outgrow the page.
constexpr uint32_t kWidestGrid = 20000;

// The columns between two cells of a row.
constexpr uint32_t kGap = 2;

// Most cells hold a few words that fit their column: their one line is the
// words as the line builder joins them (white space at either end gone, one
// space between words), built here without laying it out. Handles cells
// whose events are words, spaces and break opportunities, with line ends,
// margins and indents only where no line has begun or after the only one
// has ended (there they write nothing); false for any other cell, and for
// one whose line is wider than `width`, which lay_out_cell then lays out.
bool lay_out_one_line(const Flow& flow, const TableCell& c, unsigned width, bool utf8, CellLines* out) {
  GrowArray<unsigned char>& text = out->bytes;
  bool ended = false;  // the line has ended
  bool space = false;  // a space owed before the next word
  unsigned indent = 0;
  for (size_t i = c.first; i < c.end; ++i) {
    const FlowEvent& e = flow.events[i];
    switch (e.op) {
      case FlowOp::kText: {
        if (ended) return false;
        const unsigned char* p = e.bytes;
        size_t n = e.size;
        if (p[0] == ' ') {
          space = text.size != 0;
          ++p, --n;
        }
        if (n == 0) break;
        // The line begins at the indent in force when its first word comes.
        if (text.size == 0 && indent != 0) return false;
        if (space) text.push_back(' ');
        bool trailing = p[n - 1] == ' ';
        text.append(p, n - trailing);
        space = trailing;
        break;
      }
      case FlowOp::kSpace:
        space = text.size != 0;
        break;
      case FlowOp::kSoftHyphen:
      case FlowOp::kZeroWidthSpace:
        break;
      case FlowOp::kEndLine:
      case FlowOp::kLineBreak:
        ended = text.size != 0;
        space = false;
        break;
      case FlowOp::kMargin:
        if (text.size != 0 && !ended) return false;
        break;
      case FlowOp::kIndent:
        indent = e.value;
        break;
      default:
        return false;
    }
  }
  // The line builder breaks a line once its text, blanks at its end
  // included, is wider than the width.
  size_t columns = text.size;
  if (utf8)
    for (size_t i = 0; i < text.size; ++i) columns -= is_utf8_continuation(text[i]);
  if (columns > width || text.failed) return false;
  while (text.size != 0 && is_blank(text.back())) text.pop_back();
  out->starts.push_back(0);
  if (text.size == 0) return true;
  text.push_back('\n');
  out->starts.push_back(static_cast<uint32_t>(text.size));
  return true;
}

// Lays a cell out at `width`; false when memory ran out for its lines (they
// are then incomplete).
bool lay_out_cell(const Table& t, const TableCell& c, unsigned width, bool utf8, CellLines* out) {
  out->bytes.clear();
  out->starts.clear();
  if (lay_out_one_line(t.cells_flow, c, width, utf8, out)) return true;
  out->bytes.clear();
  out->starts.clear();
  Lines cell;
  lines_open(&cell, nullptr, width, utf8, &out->bytes);
  play_flow(t.cells_flow, c.first, c.end, &cell, 0);
  const bool complete = lines_close(&cell);
  const unsigned char* bytes = out->bytes.data;
  const size_t size = out->bytes.size;
  for (size_t i = 0; i < size;) {
    out->starts.push_back(static_cast<uint32_t>(i));
    const void* lf = std::memchr(bytes + i, '\n', size - i);
    i = lf ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - bytes) + 1 : size;
  }
  out->starts.push_back(static_cast<uint32_t>(size));
  return complete;
}

size_t line_count(const CellLines& c) { return c.starts.size != 0 ? c.starts.size - 1 : 0; }
size_t line_size(const CellLines& c, size_t k) { return c.starts[k + 1] - c.starts[k] - 1; }

// The column after `byte` at `column`: a TAB goes on to the next stop (a
// cell's lines stand side by side with others', so its TABs become spaces),
// a byte past a UTF-8 character's first takes none.
inline size_t next_column(size_t column, unsigned char byte, bool utf8) {
  if (byte == '\t') return (column / kTabStop + 1) * kTabStop;
  return utf8 && is_utf8_continuation(byte) ? column : column + 1;
}

// Appends line k of a cell to a row's line that takes `*columns`, its TABs
// as spaces.
void append_line(GrowArray<unsigned char>* out, size_t* columns, const CellLines& c, size_t k, bool utf8) {
  const unsigned char* p = c.bytes.data + c.starts[k];
  const size_t n = line_size(c, k);
  if (!utf8 && !std::memchr(p, '\t', n)) {
    out->append(p, n);
    *columns += n;
    return;
  }
  size_t column = 0;
  for (size_t i = 0; i < n; ++i) {
    size_t after = next_column(column, p[i], utf8);
    if (p[i] == '\t') out->append_copies(' ', after - column);
    else out->push_back(p[i]);
    column = after;
  }
  *columns += column;
}

void release(CellLines* c) {
  c->bytes.release();
  c->starts.release();
}

// How wide a cell's content is: its widest line laid out unfilled, and its
// widest word with the indent of its line (the widest and the narrowest a
// column holding it can be).
struct Widths {
  uint64_t widest = 0;
  uint64_t narrowest = 0;
};

Widths table_widths(Table* t, bool utf8);

// The columns of the longest word of [p, p + n), words being what lies
// between spaces. Most of a table's text is measured here: the spaces are
// found 16 bytes at a time.
uint64_t longest_word(const unsigned char* p, size_t n, bool utf8) {
  uint64_t longest = 0;
  if (utf8) {
    uint64_t word = 0;
    for (size_t i = 0; i < n; ++i) {
      if (p[i] == ' ') {
        word = 0;
        continue;
      }
      word += !is_utf8_continuation(p[i]);
      if (word > longest) longest = word;
    }
    return longest;
  }
  size_t start = 0, i = 0;  // where the word being read starts
  for (; i + vec::kWidth <= n; i += vec::kWidth) {
    for (uint32_t m = vec::mask16(p + i, [](vec::Bytes v) { return vec::eq(v, ' '); }); m != 0; m &= m - 1) {
      size_t at = i + vec::first_bit(m);
      if (at - start > longest) longest = at - start;
      start = at + 1;
    }
  }
  for (; i < n; ++i) {
    if (p[i] != ' ') continue;
    if (i - start > longest) longest = i - start;
    start = i + 1;
  }
  return n - start > longest ? n - start : longest;
}

// The widths of events [first, end) of `flow`, read from the events alone:
// the lines they would make unfilled are counted, not laid out. Lines begin
// at their indent (held to half of kWebWidth, as unfilled lines are), or
// after their list item's marker.
Widths flow_widths(const Flow& flow, size_t first, size_t end, bool utf8) {
  const uint64_t cap = kWebWidth / 2;
  Widths w;
  uint64_t indent = 0, marker = 0, line = 0;
  bool pending = false;
  // Where the line's text begins: the indent, held to the cap, or past the
  // marker and its space.
  auto column = [&] {
    uint64_t at = indent < cap ? indent : cap;
    return marker != 0 && at < marker + 1 ? marker + 1 : at;
  };
  auto end_line = [&] {
    if (line != 0 || marker != 0) {
      uint64_t width = column() + line;
      if (width > w.widest) w.widest = width;
      marker = 0;
    }
    line = 0;
    pending = false;
  };
  for (size_t i = first; i < end; ++i) {
    const FlowEvent& e = flow.events[i];
    switch (e.op) {
      case FlowOp::kText: {
        // Words with one space between them, perhaps one at either end:
        // the line takes them whole, after the space it owes, and owes one
        // if they end in a space.
        const unsigned char* p = e.bytes;
        size_t lead = 0, n = e.size;
        while (lead < n && p[lead] == ' ') ++lead;
        if (lead != 0) pending = line != 0;
        if (lead == n) break;
        while (p[n - 1] == ' ') --n;
        uint64_t columns = n - lead;
        if (utf8)
          for (size_t k = lead; k < n; ++k) columns -= is_utf8_continuation(p[k]);
        line += columns + (pending ? 1 : 0);
        pending = n < e.size;
        uint64_t longest = longest_word(p + lead, n - lead, utf8);
        if (column() + longest > w.narrowest) w.narrowest = column() + longest;
        break;
      }
      case FlowOp::kSpace:
        pending = line != 0;
        break;
      case FlowOp::kNoBreakSpace:
        line += 1 + (pending ? 1 : 0);
        pending = false;
        break;
      case FlowOp::kPreText: {
        for (size_t k = 0; k < e.size; ++k) {
          unsigned char c = e.bytes[k];
          line = next_column(line, c, utf8);
        }
        if (column() + line > w.narrowest) w.narrowest = column() + line;
        break;
      }
      case FlowOp::kPreLineEnd:
      case FlowOp::kEndLine:
      case FlowOp::kLineBreak:
      case FlowOp::kEndItem:
        end_line();
        break;
      case FlowOp::kMarker:
        end_line();
        marker = e.size;
        break;
      case FlowOp::kIndent:
        indent = e.value;
        break;
      case FlowOp::kRule:
        end_line();
        if (kWebWidth > w.widest) w.widest = kWebWidth;
        break;
      case FlowOp::kTable: {
        end_line();
        Widths inner = table_widths(e.table, utf8);
        if (column() + inner.widest > w.widest) w.widest = column() + inner.widest;
        if (column() + inner.narrowest > w.narrowest) w.narrowest = column() + inner.narrowest;
        break;
      }
      case FlowOp::kMargin:
      case FlowOp::kSoftHyphen:
      case FlowOp::kZeroWidthSpace:
        break;
    }
  }
  end_line();
  if (w.narrowest > w.widest) w.narrowest = w.widest;
  return w;
}

void measure(Table* t, bool utf8) {
  if (t->measured) return;
  t->measured = true;
  for (size_t i = 0; i < t->cells.size; ++i) {
    TableCell& cell = t->cells[i];
    Widths w = flow_widths(t->cells_flow, cell.first, cell.end, utf8);
    cell.max_width = static_cast<uint32_t>(w.widest < UINT32_MAX ? w.widest : UINT32_MAX);
    cell.min_width = static_cast<uint32_t>(w.narrowest < UINT32_MAX ? w.narrowest : UINT32_MAX);
  }
}

// The sum of `widths` over [first, first + n) and the gaps between them.
uint64_t span_width(const GrowArray<uint32_t>& widths, uint32_t first, uint32_t n) {
  uint64_t sum = kGap * uint64_t{n - 1};
  for (uint32_t k = first; k < first + n; ++k) sum += widths[k];
  return sum;
}

// Widens the columns a cell spans, evenly, until they hold `want`.
void spread(GrowArray<uint32_t>* widths, uint32_t first, uint32_t n, uint32_t want) {
  uint64_t have = span_width(*widths, first, n);
  if (have >= want) return;
  uint64_t more = want - have;
  for (uint32_t k = 0; k < n; ++k) (*widths)[first + k] += static_cast<uint32_t>(more / n + (k < more % n));
}

// The largest level L such that the columns, each held to
// max(floor, min(ceiling, L)), take at most `room` in all.
template <typename WidthAt>
uint32_t fitting_level(uint32_t columns, uint64_t room, uint32_t highest, WidthAt width_at) {
  uint32_t lo = 0, hi = highest;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo + 1) / 2;
    uint64_t sum = 0;
    for (uint32_t c = 0; c < columns; ++c) sum += width_at(c, mid);
    if (sum <= room) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// Each cell's content on lines of its own, at the table's indent.
void play_cells_as_blocks(const Table& t, Lines* lines) {
  unsigned base = lines->indent;
  for (size_t i = 0; i < t.cells.size; ++i) {
    play_flow(t.cells_flow, t.cells[i].first, t.cells[i].end, lines, base);
    end_line(lines);
    lines->indent = base;
  }
}

// The columns of a table laid out as a grid; 0 for one laid out as blocks
// (rows of one cell each, or too many columns).
uint32_t grid_columns(const Table& t) {
  uint32_t columns = 0;
  bool one_per_row = true;
  for (size_t i = 0; i < t.cells.size; ++i) {
    const TableCell& c = t.cells[i];
    if (c.column + c.colspan > columns) columns = c.column + c.colspan;
    if (c.column != 0 || c.colspan != 1) one_per_row = false;
  }
  return one_per_row || columns > kWidestGrid ? 0 : columns;
}

// Each column's narrowest and widest, in the table's min_w and max_w: from
// the cells of one column, then widened for the cells that span several.
// False when memory ran out.
bool column_bounds(Table* t, bool utf8, uint32_t columns) {
  measure(t, utf8);
  GrowArray<uint32_t>* min_w = &t->min_w;
  GrowArray<uint32_t>* max_w = &t->max_w;
  min_w->clear();
  max_w->clear();
  min_w->append_copies(0, columns);
  max_w->append_copies(0, columns);
  if (min_w->failed || max_w->failed) return false;
  for (size_t i = 0; i < t->cells.size; ++i) {
    const TableCell& c = t->cells[i];
    if (c.colspan != 1) continue;
    if (c.min_width > (*min_w)[c.column]) (*min_w)[c.column] = c.min_width;
    if (c.max_width > (*max_w)[c.column]) (*max_w)[c.column] = c.max_width;
  }
  for (size_t i = 0; i < t->cells.size; ++i) {
    const TableCell& c = t->cells[i];
    if (c.colspan == 1) continue;
    spread(min_w, c.column, c.colspan, c.min_width);
    spread(max_w, c.column, c.colspan, c.max_width);
  }
  for (uint32_t k = 0; k < columns; ++k)
    if ((*max_w)[k] < (*min_w)[k]) (*max_w)[k] = (*min_w)[k];
  return true;
}

// How wide a table is as a whole: its columns and the gaps between them, or,
// laid out as blocks, its widest cell; its caption and the text before it
// count too.
Widths table_widths(Table* t, bool utf8) {
  Widths w = flow_widths(t->before, 0, t->before.events.size, utf8);
  Widths caption = flow_widths(t->caption, 0, t->caption.events.size, utf8);
  if (caption.widest > w.widest) w.widest = caption.widest;
  if (caption.narrowest > w.narrowest) w.narrowest = caption.narrowest;
  uint32_t columns = grid_columns(*t);
  if (columns == 0) {
    for (size_t i = 0; i < t->cells.size; ++i) {
      Widths c = flow_widths(t->cells_flow, t->cells[i].first, t->cells[i].end, utf8);
      if (c.widest > w.widest) w.widest = c.widest;
      if (c.narrowest > w.narrowest) w.narrowest = c.narrowest;
    }
    return w;
  }
  if (column_bounds(t, utf8, columns)) {
    uint64_t widest = span_width(t->max_w, 0, columns), narrowest = span_width(t->min_w, 0, columns);
    if (widest > w.widest) w.widest = widest;
    if (narrowest > w.narrowest) w.narrowest = narrowest;
  }
  return w;
}

}  // namespace

void table_start_row(Table* t) {
  ++t->rows;
  t->next_column = 0;
  t->row_open = true;
}

TableCell* table_add_cell(Table* t, uint32_t colspan, uint32_t rowspan) {
  if (!t->row_open) table_start_row(t);
  const uint32_t row = t->rows - 1;
  uint32_t column = t->next_column;
  while (column < t->covered_until.size && t->covered_until[column] > row) ++column;
  if (colspan == 0) colspan = 1;
  if (colspan > kWidestSpan) colspan = kWidestSpan;
  if (column + colspan > kWidestGrid) colspan = 1;
  if (rowspan == 0 || rowspan > kTallestSpan) rowspan = kTallestSpan;
  if (column < kWidestGrid) {
    while (t->covered_until.size < column + colspan && !t->covered_until.failed) t->covered_until.push_back(0);
    if (t->covered_until.size >= column + colspan)
      for (uint32_t k = column; k < column + colspan; ++k) t->covered_until[k] = row + rowspan;
  }
  t->next_column = column + colspan;
  if (!t->cells.reserve(t->cells.size + 1)) return nullptr;
  TableCell& cell = t->cells.data[t->cells.size++];
  cell = TableCell{};
  cell.row = row;
  cell.column = column;
  cell.colspan = colspan;
  cell.rowspan = rowspan;
  cell.first = cell.end = t->cells_flow.events.size;
  return &cell;
}

void table_end_cell(Table* t) {
  if (t->cells.size != 0) t->cells.back().end = t->cells_flow.events.size;
}

void play_flow(const Flow& flow, size_t first, size_t end, Lines* lines, unsigned base) {
  for (size_t i = first; i < end; ++i) {
    const FlowEvent& e = flow.events[i];
    switch (e.op) {
      case FlowOp::kText: put_text(lines, e.bytes, e.size); break;
      case FlowOp::kSpace: put_space(lines); break;
      case FlowOp::kNoBreakSpace: put_no_break_space(lines, e.bytes, e.size); break;
      case FlowOp::kSoftHyphen: put_soft_hyphen(lines); break;
      case FlowOp::kZeroWidthSpace: put_zero_width_space(lines); break;
      case FlowOp::kPreText: put_pre_text(lines, e.bytes, e.size); break;
      case FlowOp::kPreLineEnd: pre_line_end(lines); break;
      case FlowOp::kEndLine: end_line(lines); break;
      case FlowOp::kLineBreak: line_break(lines); break;
      case FlowOp::kMargin: owe_margin(lines); break;
      case FlowOp::kMarker: set_marker(lines, flow.chars.data + e.value, e.size); break;
      case FlowOp::kEndItem: end_item(lines); break;
      case FlowOp::kRule: put_rule(lines); break;
      case FlowOp::kIndent: lines->indent = base + e.value; break;
      case FlowOp::kTable: play_table(e.table, lines); break;
    }
  }
}

void play_table(Table* t, Lines* lines) {
  const unsigned indent = lines->indent;
  play_flow(t->before, lines, 0);
  end_line(lines);
  lines->indent = indent;
  play_flow(t->caption, lines, 0);
  end_line(lines);
  lines->indent = indent;
  if (t->cells.size == 0) return;

  uint32_t columns = grid_columns(*t);
  if (columns == 0) {
    play_cells_as_blocks(*t, lines);
    return;
  }
  const bool utf8 = lines->utf8;
  const GrowArray<uint32_t>& min_w = t->min_w;
  const GrowArray<uint32_t>& max_w = t->max_w;
  GrowArray<uint32_t>& width = t->width;
  width.clear();
  width.append_copies(0, columns);
  if (!column_bounds(t, utf8, columns) || width.failed) {
    play_cells_as_blocks(*t, lines);
    return;
  }

  // The room: the width less the table's indent; none without a width.
  const uint64_t gaps = kGap * uint64_t{columns - 1};
  bool fits = true;
  uint64_t room = 0;
  if (lines->width != 0) {
    unsigned start = indent < lines->indent_cap ? indent : lines->indent_cap;
    room = lines->width > start ? lines->width - start : 1;
    fits = span_width(max_w, 0, columns) <= room;
  }
  uint32_t highest = 0;
  for (uint32_t k = 0; k < columns; ++k) highest = max_w[k] > highest ? max_w[k] : highest;
  if (fits) {
    for (uint32_t k = 0; k < columns; ++k) width[k] = max_w[k];
  } else if (span_width(min_w, 0, columns) <= room) {
    // The widest columns shrink first, none below its longest word.
    auto at = [&](uint32_t c, uint32_t level) { return min_w[c] > level ? min_w[c] : max_w[c] < level ? max_w[c] : level; };
    uint32_t level = fitting_level(columns, room - gaps, highest, at);
    for (uint32_t k = 0; k < columns; ++k) width[k] = at(k, level);
  } else if (room >= gaps + 3 * uint64_t{columns}) {
    // Even the longest words do not fit: they are cut.
    auto at = [&](uint32_t c, uint32_t level) { return min_w[c] < level ? min_w[c] : level; };
    uint32_t level = fitting_level(columns, room - gaps, highest, at);
    for (uint32_t k = 0; k < columns; ++k) width[k] = at(k, level);
  } else {
    play_cells_as_blocks(*t, lines);
    return;
  }

  // Where each column begins.
  GrowArray<uint64_t>& x = t->x;
  x.clear();
  if (!x.reserve(uint64_t{columns} + 1)) {
    play_cells_as_blocks(*t, lines);
    return;
  }
  x.push_back(0);
  for (uint32_t k = 0; k < columns; ++k) x.push_back(x[k] + width[k] + kGap);

  // Row by row: each cell laid out at its width, then the row's lines with
  // the cells' lines side by side.
  // The cells of a row, laid out; their memory serves the next row's.
  GrowArray<CellLines>& laid = t->laid;
  GrowArray<unsigned char>& line = t->line;
  for (size_t first = 0; first < t->cells.size;) {
    size_t end = first;
    while (end < t->cells.size && t->cells[end].row == t->cells[first].row) ++end;
    size_t height = 0;
    size_t ready = 0;  // cells of the row laid out
    for (size_t i = first; i < end; ++i, ++ready) {
      if (ready == laid.size) {
        laid.push_back(CellLines{});
        if (ready == laid.size) break;  // no memory: the rest of the row is lost, as the flow's would be
      }
      const TableCell& c = t->cells[i];
      CellLines& cl = laid[ready];
      uint64_t w = span_width(width, c.column, c.colspan);
      if (!lay_out_cell(*t, c, w == 0 ? 1 : static_cast<unsigned>(w), utf8, &cl)) t->incomplete = true;
      if (line_count(cl) > height) height = line_count(cl);
    }
    for (size_t k = 0; k < height; ++k) {
      line.clear();
      size_t line_columns = 0;
      for (size_t i = first; i < end && i - first < ready; ++i) {
        const CellLines& cl = laid[i - first];
        if (k >= line_count(cl) || line_size(cl, k) == 0) continue;
        uint64_t at = x[t->cells[i].column];
        if (line_columns < at) {
          line.append_copies(' ', at - line_columns);
          line_columns = at;
        }
        append_line(&line, &line_columns, cl, k, utf8);
      }
      if (line.size != 0) put_pre_text(lines, line.data, line.size);
      pre_line_end(lines);
    }
    first = end;
  }
}

namespace {

// Whether memory ran out for the table itself, not counting the tables
// inside it.
bool own_memory_failed(const Table& t) {
  bool failed = t.incomplete || flow_failed(t.before) || flow_failed(t.caption) || flow_failed(t.cells_flow) ||
                t.cells.failed || t.covered_until.failed || t.min_w.failed || t.max_w.failed || t.width.failed ||
                t.x.failed || t.laid.failed || t.line.failed;
  for (size_t i = 0; i < t.laid.size && !failed; ++i) failed = t.laid[i].bytes.failed || t.laid[i].starts.failed;
  return failed;
}

}  // namespace

bool table_failed(const Table& t) {
  if (own_memory_failed(t)) return true;
  for (const Flow* f : {&t.before, &t.caption, &t.cells_flow})
    for (size_t k = 0; k < f->events.size; ++k)
      if (f->events[k].op == FlowOp::kTable && table_failed(*f->events[k].table)) return true;
  return false;
}

namespace {

// Gives back the memory of the table itself and of what it holds, not of
// the tables inside it.
void table_free(Table* t) {
  for (Flow* f : {&t->before, &t->caption, &t->cells_flow}) flow_release(f);
  t->cells.release();
  t->covered_until.release();
  t->min_w.release();
  t->max_w.release();
  t->width.release();
  t->x.release();
  for (size_t i = 0; i < t->laid.size; ++i) release(&t->laid[i]);
  t->laid.release();
  t->line.release();
  memory_free(t);
}

}  // namespace

Table* table_new(TablePool* pool) {
  if (pool->free.size != 0) {
    Table* t = pool->free.back();
    pool->free.pop_back();
    for (Flow* f : {&t->before, &t->caption, &t->cells_flow}) {
      f->events.clear();
      f->chars.clear();
    }
    t->cells.clear();
    t->covered_until.clear();
    t->rows = 0;
    t->next_column = 0;
    t->row_open = false;
    t->outer = nullptr;
    t->measured = false;
    t->incomplete = false;
    return t;
  }
  void* memory = memory_allocate(sizeof(Table));
  return memory ? new (memory) Table() : nullptr;
}

void table_recycle(TablePool* pool, Table* t) {
  for (Flow* f : {&t->before, &t->caption, &t->cells_flow})
    for (size_t k = 0; k < f->events.size; ++k)
      if (f->events[k].op == FlowOp::kTable) table_recycle(pool, f->events[k].table);
  // A table whose memory ran out keeps its arrays refusing to grow: it is
  // not used again.
  bool kept = !own_memory_failed(*t) && pool->free.reserve(pool->free.size + 1);
  if (kept) pool->free.push_back(t);
  else table_free(t);
}

void table_pool_release(TablePool* pool) {
  for (size_t i = 0; i < pool->free.size; ++i) table_free(pool->free[i]);
  pool->free.release();
}
