#include "layout/web_layout.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "bytes/ascii.h"
#include "bytes/grow_array.h"
#include "bytes/scan.h"
#include "bytes/vec.h"
#include "layout/lines.h"
#include "layout/link_numbers.h"
#include "layout/list_marker.h"
#include "layout/measure.h"
#include "layout/style.h"
#include "layout/table.h"

namespace {

constexpr int kTable = web_tag("TABLE");
constexpr int kP = web_tag("P");
constexpr int kOl = web_tag("OL");
constexpr int kLi = web_tag("LI");
static_assert(kTable >= 0 && kP >= 0 && kOl >= 0 && kLi >= 0);

// A space, and the '?' control bytes show as, with the kShortWord bytes the
// lines may read after them.
constexpr unsigned char kOneSpace[kShortWord] = {' '};
constexpr unsigned char kUnprintable[kShortWord] = {'?'};

// What every walk over the document shares.
struct Layout {
  Document* doc;
  const Part* parts = nullptr;  // --main: what of each element is main content
  bool loose_text = true;       // text outside every element is laid out
  unsigned width;
  bool utf8;
  // The open elements of every walk in progress: a walk inside another (a
  // table's cell) opens its elements above those of the walk around it.
  GrowArray<Style> styles;
  // Tables inside a table's cells, by their number among the page's tables:
  // each is measured once and laid out from what that found.
  GrowArray<Grid*> grids;
  GrowArray<uint32_t> kept;  // the numbers of the tables in `grids`
  GridPool pool;
  uint32_t grids_open = 0;   // tables being laid out as grids, one inside another
  // The memory of a cell's line, kept from one cell to the next: a page's
  // tables hold many small cells.
  GrowArray<unsigned char> cell_text;
  GrowArray<Lines::Break> cell_breaks;
  LinkNumbers* numbers = nullptr;  // --refs
  bool failed = false;       // memory ran out
};

// One walk over tokens of the document, laying them out on (or measuring
// them with) a Sink: Lines or Measure.
template <typename Sink>
struct Walk {
  Layout* l;
  Sink* sink;
  size_t floor;          // styles below this are the walks' around this one
  uint64_t text_at = 0;  // where the next text token's bytes begin
  // A table being laid out as a grid whose content this walk reads: its
  // cells and captions are taken apart from the rest; with `listing`, they
  // are listed on the way.
  Grid* grid = nullptr;
  bool listing = false;
  bool pre = false;           // the text here keeps its white space
  // The stops (run_stops) of the 64 bytes at `stops_base`, kept from one run
  // of text to the next: most runs are a few words between two tags.
  const unsigned char* stops_base = nullptr;
  uint64_t stops = 0;
  const unsigned char* end = nullptr;  // of the text being laid out
};

template <typename Sink>
bool at_floor(const Walk<Sink>& w) {
  return w.l->styles.size == w.floor;
}

template <typename Sink>
const Style* top(const Walk<Sink>& w) {
  return at_floor(w) ? nullptr : &w.l->styles.back();
}

// Whether text here is laid out: under --main, only main content.
template <typename Sink>
bool text_shown(const Walk<Sink>& w) {
  const Style* t = top(w);
  return t ? !t->hidden_text : w.l->loose_text;
}

// What follows from the open element on top, once it changed: the indent
// of the lines and whether white space is kept.
template <typename Sink>
void top_changed(Walk<Sink>& w) {
  const Style* t = top(w);
  set_indent(w.sink, t ? t->indent : 0);
  // Lines are aligned within the page's width: without one (--wrap=0),
  // not even within a table's column.
  set_align(w.sink, t && w.l->width != 0 ? t->align : 0);
  w.pre = t && t->pres > 0;
}

// Where a block begins or ends: the line ends and its margin is owed. A cell
// is no block, nor is a row of a grid, which lays its rows out.
template <typename Sink>
void block_edge(Walk<Sink>& w, const Style& o) {
  if (o.role == Role::kCell || (o.role == Role::kRow && o.grid_part)) return;
  end_line(w.sink);
  if (o.margin) owe_margin(w.sink);
}

template <typename Sink>
bool push_style(Walk<Sink>& w, const Style& s) {
  if (!w.l->styles.reserve(w.l->styles.size + 1)) {
    w.l->failed = true;
    return false;
  }
  w.l->styles.push_back(s);
  return true;
}

// The item's marker, and the item's indent from the list's.
template <typename Sink>
unsigned mark_item(Walk<Sink>& w, const Element& li, unsigned list_indent) {
  char marker[kLongestMarker];
  size_t n;
  if (li.marker != 0) {
    n = number_marker(li.number, li.marker, marker);
  } else {
    const char* bullet = bullet_marker(static_cast<unsigned>(li.number));
    for (n = 0; bullet[n]; ++n) marker[n] = bullet[n];
  }
  set_marker(w.sink, marker, n);
  return list_indent + static_cast<unsigned>(n + 1 > 4 ? n + 1 : 4);
}

// Closes the open element on top.
template <typename Sink>
void pop(Walk<Sink>& w) {
  const Style o = w.l->styles.back();
  w.l->styles.pop_back();
  if (o.role == Role::kItem) end_line(w.sink), end_item(w.sink);
  block_edge(w, o);
  top_changed(w);
}

template <typename Sink>
void walk_tokens(Walk<Sink>& w, uint32_t first, uint32_t end);

// The content of element `e` (its tokens between its start and end) laid
// out on `sink` as its own, from `style`.
template <typename Sink>
void walk_content(Layout* l, Sink* sink, const Element& e, const Style& style) {
  Walk<Sink> w{l, sink, l->styles.size};
  w.text_at = e.text_at;
  if (!push_style(w, style)) return;
  top_changed(w);
  walk_tokens(w, e.start + 1, e.end);
  l->styles.resize_down(w.floor);
}

// --- Tables as grids ---------------------------------------------------

// The grid of a table inside a cell, kept from when it was measured, or a
// new one, kept from now on; null when memory ran out.
Grid* kept_grid(Layout* l, const Element& table, uint32_t element) {
  if (l->grids.size == 0) {
    l->grids.append_copies(nullptr, l->doc->tables);
    if (l->grids.failed) return nullptr;
  }
  if (Grid* g = l->grids[table.count]) return g;
  Grid* g = grid_new(&l->pool, element);
  if (!g) return nullptr;
  l->kept.push_back(table.count);
  if (l->kept.failed) {
    grid_recycle(&l->pool, g);
    return nullptr;
  }
  l->grids[table.count] = g;
  return g;
}

// Gives back the grids kept for the tables inside a table.
void release_kept(Layout* l) {
  for (size_t i = 0; i < l->kept.size; ++i) {
    grid_recycle(&l->pool, l->grids[l->kept[i]]);
    l->grids[l->kept[i]] = nullptr;
  }
  l->kept.clear();
}

// Reads the content of table `element`, on top of the walk's styles: its
// text outside cells and captions goes to the walk's sink; its cells and
// captions are listed in `g` the first time.
template <typename Sink>
void read_grid(Walk<Sink>& w, Grid* g, const Element& table) {
  Grid* outer = w.grid;
  bool outer_listing = w.listing;
  w.grid = g;
  w.listing = !g->listed;
  walk_tokens(w, table.start + 1, table.end);
  if (grid_failed(*g)) w.l->failed = true;
  g->listed = true;
  w.grid = outer;
  w.listing = outer_listing;
}

// Each cell's widths, worked out by measuring its content.
void measure_cells(Layout* l, Grid* g) {
  if (g->measured) return;
  g->measured = true;
  for (size_t i = 0; i < g->cells.size; ++i) {
    GridCell& cell = g->cells[i];
    Measure m;
    measure_open(&m, 0, l->utf8);
    walk_content(l, &m, l->doc->elements[cell.element], cell_style(*g, cell));
    Widths w = measure_close(&m);
    cell.max_width = static_cast<uint32_t>(w.widest < UINT32_MAX ? w.widest : UINT32_MAX);
    cell.min_width = static_cast<uint32_t>(w.narrowest < UINT32_MAX ? w.narrowest : UINT32_MAX);
  }
}

// Each cell's content on lines of its own, at the table's indent; with
// `rows_apart`, an empty line between the cells of two rows.
void lay_out_cells_as_blocks(Layout* l, const Grid& g, Lines* lines, bool rows_apart) {
  unsigned base = lines->indent;
  for (size_t i = 0; i < g.cells.size; ++i) {
    if (rows_apart && i != 0 && g.cells[i].row != g.cells[i - 1].row) owe_margin(lines);
    Style s = cell_style(g, g.cells[i]);
    s.indent = base;
    walk_content(l, lines, l->doc->elements[g.cells[i].element], s);
    end_line(lines);
    lines->indent = base;
  }
}

// Lays a cell out at `width` into `out`; false when memory ran out for its
// lines (they are then incomplete).
bool lay_out_cell(Layout* l, const Grid& g, const GridCell& c, unsigned width, CellLines* out) {
  out->bytes.clear();
  out->starts.clear();
  Lines cell;
  lines_open(&cell, nullptr, width, l->utf8, &out->bytes);
  // A cell inside this one takes the memory of its own.
  cell.text = l->cell_text;
  cell.breaks = l->cell_breaks;
  l->cell_text = GrowArray<unsigned char>{};
  l->cell_breaks = GrowArray<Lines::Break>{};
  walk_content(l, &cell, l->doc->elements[c.element], cell_style(g, c));
  const bool complete = lines_finish(&cell);
  if (!complete) l->failed = true;
  cell.text.clear();
  cell.breaks.clear();
  l->cell_text.release();
  l->cell_breaks.release();
  l->cell_text = cell.text;
  l->cell_breaks = cell.breaks;
  cell_lines_index(out);
  return complete && !out->starts.failed;
}

// The table's captions, one after another, at the table's indent.
template <typename Sink>
void walk_captions(Layout* l, Sink* sink, const Grid& g, unsigned indent) {
  for (size_t i = 0; i < g.captions.size; ++i) {
    const GridCaption& c = g.captions[i];
    Style s = c.style;
    s.indent = indent;
    walk_content(l, sink, l->doc->elements[c.element], s);
  }
}

// A table laid out as a grid on lines: what is outside its cells, its
// captions, then its rows.
void lay_out_grid(Walk<Lines>& w, const Element& table, uint32_t element) {
  Layout* l = w.l;
  Lines* lines = w.sink;
  const bool kept = l->grids.size != 0 && l->grids[table.count];
  Grid* g = kept ? l->grids[table.count] : grid_new(&l->pool, element);
  if (!g) {
    l->failed = true;
    return;
  }
  ++l->grids_open;
  const unsigned indent = lines->indent;
  read_grid(w, g, table);
  end_line(lines);
  lines->indent = indent;
  walk_captions(l, lines, *g, indent);
  end_line(lines);
  lines->indent = indent;
  if (g->cells.size != 0) {
    uint32_t columns = grid_columns(*g);
    if (columns != 0) measure_cells(l, g);
    const GridPlan plan = columns == 0 ? GridPlan::kCells : grid_plan(g, columns, *lines, indent);
    if (plan == GridPlan::kCells) {
      lay_out_cells_as_blocks(l, *g, lines, false);
    } else if (plan == GridPlan::kRows) {
      lay_out_cells_as_blocks(l, *g, lines, true);
    } else {
      // Row by row: each cell laid out at its width, then the row's lines
      // with the cells' lines side by side. The cells of a row, laid out;
      // their memory serves the next row's.
      //
      // A centred or right-aligned table moves as a whole, so that its
      // columns stay in line: its rows are not aligned one by one.
      const uint8_t align = lines->align;
      const uint64_t shift = table_shift(*g, columns, *lines, indent);
      lines->align = 0;
      for (size_t first = 0; first < g->cells.size;) {
        size_t end = first;
        while (end < g->cells.size && g->cells[end].row == g->cells[first].row) ++end;
        size_t height = 0;
        size_t ready = 0;  // cells of the row laid out
        for (size_t i = first; i < end; ++i, ++ready) {
          if (ready == g->laid.size) {
            g->laid.push_back(CellLines{});
            if (ready == g->laid.size) break;  // no memory: the rest of the row is lost
          }
          const GridCell& c = g->cells[i];
          CellLines& cl = g->laid[ready];
          uint64_t cw = grid_cell_width(*g, c);
          if (!lay_out_cell(l, *g, c, cw == 0 ? 1 : static_cast<unsigned>(cw), &cl)) l->failed = true;
          if (line_count(cl) > height) height = line_count(cl);
        }
        for (size_t k = 0; k < height; ++k) put_row_line(g, first, end, ready, k, lines, l->utf8, shift);
        first = end;
      }
      lines->align = align;
    }
  }
  if (grid_failed(*g)) l->failed = true;
  if (!kept) grid_recycle(&l->pool, g);
  // The tables inside an outermost table are not laid out again.
  if (--l->grids_open == 0) release_kept(l);
}

// A table inside a cell that is measured: its widths as a whole, worked out
// once and kept with its grid.
void lay_out_grid(Walk<Measure>& w, const Element& table, uint32_t element) {
  Layout* l = w.l;
  Grid* g = kept_grid(l, table, element);
  if (!g) {
    l->failed = true;
    return;
  }
  if (!g->sized) {
    // What lies outside its cells and its captions is measured from the
    // table's own indent, as the cells are from theirs.
    Measure before;
    measure_open(&before, top(w) ? top(w)->indent : 0, l->utf8);
    Walk<Measure> inner = w;
    inner.sink = &before;
    read_grid(inner, g, table);
    const unsigned indent = top(w) ? top(w)->indent : 0;
    Measure caption;
    measure_open(&caption, indent, l->utf8);
    walk_captions(l, &caption, *g, indent);
    measure_cells(l, g);
    g->widths = grid_widths(g, measure_close(&before), measure_close(&caption));
    g->sized = true;
  }
  put_table(w.sink, g->widths);
}

// --- Tokens -------------------------------------------------------------

// The start token of element `index`, at tape position `at`; returns the
// tape position to go on from.
template <typename Sink>
uint32_t start(Walk<Sink>& w, uint32_t index, uint32_t at) {
  const Document& d = *w.l->doc;
  const Element& e = d.elements[index];
  const WebElement& we = kWebElements[e.tag];
  const Part part = w.l->parts ? w.l->parts[index] : Part::kIn;
  // What browsers hide, and what is not main content under --main, is not
  // laid out.
  if (part == Part::kOut || (e.flags & kHidden)) {
    w.text_at = e.text_end;
    return e.end + 1;
  }
  switch (we.role) {
    case Role::kBreak:
      line_break(w.sink);
      return e.end + 1;
    case Role::kRule:
      put_rule(w.sink);
      return e.end + 1;
    case Role::kInline:
      return at + 1;
    default:
      break;
  }
  const Style* parent = top(w);
  Style s = style_of(parent, e.tag);
  // A closed details shows its summary only; under --main, an element that
  // holds main content but is none shows its blocks only.
  s.hidden_text = part == Part::kAround || (e.flags & kClosed) != 0;
  if (e.flags & kAlignGiven) s.align = e.flags & kAlignCenter ? kCentred : e.flags & kAlignRight ? kToTheRight : 0;
  if (w.grid && e.context == w.grid->element) {
    // A cell or caption of the grid being read: listed, laid out later.
    if (we.role == Role::kCell) {
      s.indent = 0;
      if (w.listing && !grid_add_cell(w.grid, index, e.colspan, e.rowspan, s)) w.l->failed = true;
      w.text_at = e.text_end;
      return e.end + 1;
    }
    if (we.role == Role::kCaption) {
      block_edge(w, s);
      if (w.listing && !grid_add_caption(w.grid, index, s)) w.l->failed = true;
      block_edge(w, s);
      top_changed(w);
      w.text_at = e.text_end;
      return e.end + 1;
    }
    if (we.role == Role::kRow) {
      s.grid_part = true;
      if (w.listing) grid_start_row(w.grid);
    }
  }
  // A table that only holds main content (a layout table around it) is
  // laid out as blocks: the columns around the content are gone.
  if (e.tag == kTable && s.tables <= kDeepestGrid && part == Part::kIn) {
    if (!push_style(w, s)) return e.end + 1;
    block_edge(w, s);
    top_changed(w);
    lay_out_grid(w, e, index);
    w.text_at = e.text_end;
    pop(w);
    return e.end + 1;
  }
  block_edge(w, s);
  if (we.role == Role::kItem) s.indent = mark_item(w, e, s.indent);
  // A cell of a table laid out as blocks, or of none: a space apart.
  if (we.role == Role::kCell) put_space(w.sink);
  if (!push_style(w, s)) return e.end + 1;
  top_changed(w);
  return at + 1;
}

// Control bytes and the space; DEL is a control byte too.
inline vec::Lanes control_lanes(vec::Bytes v) { return vec::any(vec::in_range(v, 0, ' '), vec::eq(v, 0x7F)); }
inline bool is_control(unsigned char c) { return c <= ' ' || c == 0x7F; }

// White space at `p`, or in pre-formatted text any control byte; returns
// past what it takes.
template <typename Sink>
const unsigned char* white_space(Walk<Sink>& w, const unsigned char* p) {
  if (!w.pre) {
    while (p < w.end && is_html_space(*p)) ++p;
    put_space(w.sink);
    return p;
  }
  // In pre-formatted text CR LF, CR and LF each end a line.
  unsigned char c = *p++;
  bool newline = c == '\n' || c == '\r';
  if (c == '\r' && p < w.end && *p == '\n') ++p;
  if (newline) {
    pre_line_end(w.sink);
  } else if (c == ' ' || c == '\t') {
    put_pre_text(w.sink, p - 1, 1);
  } else {
    // A form feed is a space; other control bytes, which a console would
    // act on, show as '?'.
    put_pre_text(w.sink, c == '\f' ? kOneSpace : kUnprintable, 1);
  }
  return p;
}

template <typename Sink>
void text(Walk<Sink>& w, const unsigned char* p, size_t n) {
  if (w.pre) put_pre_text(w.sink, p, n);
  else put_text(w.sink, p, n);
}

// Where ordinary text stops being copied as it stands: at a control byte
// (white space other than the space) or at the first of two spaces. Bit k
// for p[k]; p[64], in the text's slack at worst, tells whether a space in
// the last place is the first of two.
inline uint64_t run_stops(const unsigned char* p) {
  uint64_t controls = vec::mask64(p, [](vec::Bytes v) { return vec::any(vec::in_range(v, 0, 0x1F), vec::eq(v, 0x7F)); });
  uint64_t spaces = vec::mask64(p, [](vec::Bytes v) { return vec::eq(v, ' '); });
  uint64_t next_spaces = spaces >> 1 | uint64_t{p[64] == ' '} << 63;
  return controls | (spaces & next_spaces);
}

// Ordinary text from `p`: runs of words with one space between them go to
// the lines as they stand, other white space collapses to a space. Returns
// at the first other control byte, or the end. Most of a page is this.
template <typename Sink>
const unsigned char* fill_words(Walk<Sink>& w, const unsigned char* p) {
  static_assert(kReadSlack >= 64);  // base < end: base[0..64] lie before end + 64
  // The stops of the 64 bytes at `base` are found once for all the runs
  // that begin among them.
  const unsigned char* base = w.stops_base;
  uint64_t stops = w.stops;
  if (!base || p < base || p >= base + 64) {
    base = p;
    stops = run_stops(base);
  }
  for (;;) {
    const unsigned char* q;
    for (;;) {
      uint64_t ahead = p > base ? stops & ~vec::below(static_cast<unsigned>(p - base)) : stops;
      if (ahead != 0) {
        q = base + vec::first_bit(ahead);
        if (q > w.end) q = w.end;
        break;
      }
      base += 64;
      if (base >= w.end) {
        // The stops of the bytes from here on are not known yet.
        base = nullptr;
        q = w.end;
        break;
      }
      stops = run_stops(base);
    }
    if (q > p) put_text(w.sink, p, static_cast<size_t>(q - p));
    if (q == w.end || !is_html_space(*q)) {
      w.stops_base = base;
      w.stops = stops;
      return q;
    }
    do ++q;
    while (q < w.end && is_html_space(*q));
    put_space(w.sink);
    p = q;
  }
}

// In pre-formatted text every control byte but the TAB stops the copying.
inline vec::Lanes pre_stop_lanes(vec::Bytes v) {
  return vec::any(vec::any(vec::in_range(v, 0, '\t' - 1), vec::in_range(v, '\t' + 1, 0x1F)), vec::eq(v, 0x7F));
}
inline bool is_pre_stop(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

// Pre-formatted text from `p`: each line's bytes as they stand. Returns at
// the end.
template <typename Sink>
const unsigned char* fill_pre(Walk<Sink>& w, const unsigned char* p) {
  for (;;) {
    const unsigned char* q = p + find_first(p, static_cast<size_t>(w.end - p), pre_stop_lanes, is_pre_stop);
    if (q > p) text(w, p, static_cast<size_t>(q - p));
    if (q == w.end) return q;
    p = white_space(w, q);
  }
}

// Lays out the text [p, p + n).
template <typename Sink>
void lay_out_text(Walk<Sink>& w, const unsigned char* p, size_t n) {
  w.end = p + n;
  while (p < w.end) {
    if (w.pre) {
      p = fill_pre(w, p);
      break;
    }
    p = fill_words(w, p);
    if (p == w.end) break;
    const unsigned char* q =
        is_control(*p) ? p : p + find_first(p, static_cast<size_t>(w.end - p), control_lanes, is_control);
    if (q > p) text(w, p, static_cast<size_t>(q - p));
    if (q == w.end) break;
    if (is_html_space(*q)) {
      p = white_space(w, q);
    } else {
      // Control bytes other than white space show as '?': no console of
      // today shows them, and some act on it.
      text(w, kUnprintable, 1);
      p = q + 1;
    }
  }
}

// The number of link `link`, where its text ends: "[N]", joined to the
// text's last word.
template <typename Sink>
void put_link_number(Walk<Sink>& w, uint32_t link) {
  const uint32_t number = link_number(w.l->numbers, link);
  if (number == 0) return;
  // The number as an ordered list writes it, "N.", the '.' made a ']'.
  char marker[kLongestMarker];
  const size_t digits = number_marker(number, '1', marker) - 1;
  unsigned char shown[kShortWord] = {'['};
  std::memcpy(shown + 1, marker, digits);
  shown[digits + 1] = ']';
  const size_t n = digits + 2;
  if (w.pre) put_pre_text(w.sink, shown, n);
  else put_glued(w.sink, shown, n);
}

// The list of references at the end of the text: "References" as a
// paragraph, then the numbered URLs as the items of an ordered list.
void lay_out_references(Walk<Lines>& w) {
  const LinkNumbers& numbers = *w.l->numbers;
  if (numbered_links(numbers) == 0) return;
  // The text read last lies elsewhere: its stops are not these.
  w.stops_base = nullptr;
  const Style heading = style_of(nullptr, static_cast<Tag>(kP));
  block_edge(w, heading);
  if (!push_style(w, heading)) return;
  top_changed(w);
  static const unsigned char kTitle[kShortWord] = {'R', 'e', 'f', 'e', 'r', 'e', 'n', 'c', 'e', 's'};
  put_word(w.sink, kTitle, 10);
  pop(w);
  const Style list = style_of(nullptr, static_cast<Tag>(kOl));
  block_edge(w, list);
  if (!push_style(w, list)) return;
  top_changed(w);
  for (size_t k = 1; k <= numbered_links(numbers); ++k) {
    Element item{};
    item.tag = static_cast<Tag>(kLi);
    item.marker = '1';
    item.number = static_cast<int64_t>(k);
    Style s = style_of(&w.l->styles.back(), static_cast<Tag>(kLi));
    block_edge(w, s);
    s.indent = mark_item(w, item, s.indent);
    if (!push_style(w, s)) return;
    top_changed(w);
    std::string_view url = numbered_url(numbers, k);
    lay_out_text(w, reinterpret_cast<const unsigned char*>(url.data()), url.size());
    pop(w);
  }
  pop(w);
}

// Lays out the token at `at`; returns the place of the next one.
template <typename Sink>
uint32_t walk_token(Walk<Sink>& w, uint32_t at) {
  const Document& d = *w.l->doc;
  const unsigned char* const bytes = d.text.data;
  const Token& t = d.tape[at];
  switch (t.kind) {
    case TokenKind::kStart:
      return start(w, t.size, at);
    case TokenKind::kEnd:
      if (!at_floor(w)) pop(w);
      break;
    case TokenKind::kText: {
      // Text tokens in a row (a link's text and the text around it) are
      // one run of text, as they lie one after another; so are those that
      // an image's name that shows nothing parts, as if the image were not
      // there.
      uint64_t size = t.size;
      uint32_t next = at + 1;
      for (; next < d.tape.size; ++next) {
        const Token& n = d.tape[next];
        if (n.kind == TokenKind::kText) size += n.size;
        else if (n.kind != TokenKind::kUnshownName) break;
      }
      if (text_shown(w)) lay_out_text(w, bytes + w.text_at, static_cast<size_t>(size));
      w.text_at += size;
      return next;
    }
    case TokenKind::kImageName:
      if (text_shown(w)) {
        ImageName name = image_name(d, t);
        lay_out_text(w, name.bytes, name.size);
        // The stops kept are of the document's text, not of the name.
        w.stops_base = nullptr;
      }
      break;
    case TokenKind::kUnshownName:
      break;
    case TokenKind::kNoBreakSpace:
      if (!text_shown(w)) {
      } else if (w.pre) {
        put_pre_text(w.sink, bytes + w.text_at, t.size);
      } else {
        put_no_break_space(w.sink, bytes + w.text_at, t.size);
      }
      w.text_at += t.size;
      break;
    case TokenKind::kSoftHyphen:
      if (!w.pre && text_shown(w)) put_soft_hyphen(w.sink);
      break;
    case TokenKind::kZeroWidthSpace:
      if (!w.pre && text_shown(w)) put_zero_width_space(w.sink);
      break;
    case TokenKind::kGlueSpace:
      if (!text_shown(w)) {
      } else if (w.pre) {
        put_pre_text(w.sink, kOneSpace, 1);
      } else {
        put_glue_space(w.sink);
      }
      break;
    case TokenKind::kLinkEnd:
      if (w.l->numbers && text_shown(w)) put_link_number(w, t.size);
      break;
  }
  return at + 1;
}

template <typename Sink>
void walk_tokens(Walk<Sink>& w, uint32_t first, uint32_t end) {
  for (uint32_t at = first; at < end;) at = walk_token(w, at);
}

}  // namespace

bool lay_out_web(Document* doc, Appender* out, unsigned width, bool utf8, const Part* parts, References* refs) {
  Layout l;
  l.doc = doc;
  l.parts = parts;
  LinkNumbers numbers;
  if (refs) {
    l.numbers = &numbers;
    if (!link_numbers_open(&numbers, doc, refs->base, &refs->urls)) l.failed = true;
  }
  if (parts)
    for (size_t i = 0; i < doc->elements.size && l.loose_text; ++i) l.loose_text = parts[i] == Part::kIn;
  l.width = width;
  l.utf8 = utf8;
  Lines lines;
  lines_open(&lines, out, width, utf8);
  Walk<Lines> w{&l, &lines, 0};
  // What the walk has passed at the top is never read again (the tables
  // inside it were laid out whole): its memory goes back as the lines grow.
  // Text is read up to 64 bytes before where the walk is.
  const uint32_t tokens = static_cast<uint32_t>(doc->tape.size);
  for (uint32_t at = 0; at < tokens;) {
    const Token& t = doc->tape[at];
    const uint32_t element = t.kind == TokenKind::kStart ? t.size : 0;
    if (element != 0 && w.text_at > kReadSlack) document_passed(doc, w.text_at - kReadSlack, at, element);
    at = walk_token(w, at);
  }
  if (refs && !l.failed) {
    // The URLs are read with slack after them, as the text is.
    if (!refs->urls.reserve(refs->urls.size + kReadSlack)) l.failed = true;
    else std::memset(refs->urls.data + refs->urls.size, 0, kReadSlack);
    if (!l.failed) lay_out_references(w);
    if (numbers.failed) l.failed = true;
  }
  bool complete = lines_close(&lines) && !l.failed && !l.styles.failed && !l.grids.failed && !l.kept.failed;
  if (refs) link_numbers_release(&numbers);
  release_kept(&l);
  l.cell_text.release();
  l.cell_breaks.release();
  grid_pool_release(&l.pool);
  l.grids.release();
  l.kept.release();
  l.styles.release();
  return complete;
}
