#include "layout/web_layout.h"

#include <cstdint>
#include <cstdlib>

#include "bytes/ascii.h"
#include "bytes/grow_array.h"
#include "bytes/scan.h"
#include "bytes/vec.h"
#include "layout/lines.h"
#include "layout/list_marker.h"
#include "layout/table.h"
#include "layout/web_commands.h"
#include "layout/web_elements.h"
#include "streams/appender.h"
#include "streams/whole_input.h"

namespace {

constexpr int32_t kNone = -1;

constexpr int kP = web_element_row("P");
constexpr int kLi = web_element_row("LI");
constexpr int kDd = web_element_row("DD");
constexpr int kDt = web_element_row("DT");
constexpr int kOl = web_element_row("OL");
constexpr int kDiv = web_element_row("DIV");
constexpr int kAddress = web_element_row("ADDRESS");
constexpr int kTd = web_element_row("TD");
constexpr int kTh = web_element_row("TH");
constexpr int kTr = web_element_row("TR");
constexpr int kTable = web_element_row("TABLE");
constexpr int kCaption = web_element_row("CAPTION");
constexpr int kHeadings[] = {web_element_row("H1"), web_element_row("H2"), web_element_row("H3"),
                             web_element_row("H4"), web_element_row("H5"), web_element_row("H6")};
static_assert(kP >= 0 && kDiv >= 0 && kAddress >= 0 && kLi >= 0 && kDd >= 0 && kDt >= 0 && kOl >= 0 && kTd >= 0 && kTh >= 0 && kTr >= 0 &&
              kTable >= 0 && kCaption >= 0);

// An open element of the layout. Besides what it is, each keeps the nearest
// open elements below it (itself included) that the parser's rules look
// for, so that every rule is answered without walking the stack.
struct Open {
  int row;
  Role role;
  bool margin;       // an empty line before and after it
  unsigned indent;   // where the lines of its content begin
  int32_t same_row;  // the next open element of its row below it
  int32_t scope;     // table, td, th or caption: where end tags stop looking
  int32_t item_scope;  // the same, or ul or ol: where </li> stops looking
  int32_t stop;      // the nearest that is not div, p or address: where li, dd and dt look for one to end
  int32_t list;      // ul, ol, menu or dir
  int32_t table;
  Table* grid;       // a table laid out as a grid: the one being read
  Table* in_grid;    // a row, cell or caption of such a table: that table
  uint32_t lists;    // ul, ol, menu and dir
  uint32_t term_lists;  // dl
  uint32_t pres;     // pre-formatted
  // A list: the next item's number and how it goes on.
  int64_t counter;
  int64_t step;
  char type;  // an ol's type ('1', 'a', 'A', 'i', 'I'); 0 for bullets
};

// What a start tag's attribute commands tell.
struct Attributes {
  bool has_number = false;
  int64_t number = 0;
  bool reversed = false;
  char type = '1';
  uint32_t colspan = 1;
  uint32_t rowspan = 1;
};

struct Layout {
  Lines lines;
  GrowArray<Open> open;
  int32_t top_of_row[kWebElementCount];
  const unsigned char* end;
  bool skip_newline = false;  // a line break here is the one right after a pre's start tag
  bool pre = false;           // the text here keeps its white space (pre and the like)
  // Tables being read as grids, the outermost first; while there is one,
  // the lines record what comes, and the input is kept whole.
  uint32_t grids_open = 0;
  bool failed = false;  // memory ran out for a table
  TablePool tables;
  // The item counts of the reversed ols without a start, in page order,
  // counted once the first of them is met.
  GrowArray<int64_t> reversed_counts;
  size_t reversed_taken = 0;
  bool reversed_counted = false;
  // The stops (run_stops) of the 64 bytes at `stops_base`, kept from one run
  // of text to the next: most runs are a few words between two commands.
  const unsigned char* stops_base = nullptr;
  uint64_t stops = 0;
};

bool is_boundary(int row) { return row == kTable || row == kTd || row == kTh || row == kCaption; }

int32_t top_index(const Layout& l) { return static_cast<int32_t>(l.open.size) - 1; }

template <int32_t Open::*Field>
int32_t nearest(const Layout& l) {
  return l.open.empty() ? kNone : l.open.back().*Field;
}

// What follows from the open element on top, once it changed: the indent
// of the lines and whether white space is kept.
void top_changed(Layout& l) {
  set_indent(&l.lines, l.open.empty() ? 0 : l.open.back().indent);
  l.pre = !l.open.empty() && l.open.back().pres > 0;
}

bool in_pre(const Layout& l) { return l.pre; }

// Where a block begins or ends: the line ends and its margin is owed. A cell
// itself is no block.
void block_edge(Layout& l, const Open& o) {
  // A cell is no block, nor is a row of a grid, which lays its rows out.
  if (o.role == Role::kCell || (o.role == Role::kRow && o.in_grid)) return;
  end_line(&l.lines);
  if (o.margin) owe_margin(&l.lines);
}

// Makes `flow` (null: the lines themselves) where what follows goes. A flow
// is played back from the indent its lines begin with, `indent`.
void record_into(Layout& l, Flow* flow, unsigned indent) {
  l.lines.record = flow;
  l.lines.indent = indent;
}

// A table read as a grid ends: laid out at once when it is the outermost,
// else kept in the flow of the cell around it.
void end_grid(Layout& l, Table* t) {
  --l.grids_open;
  record_into(l, t->outer, l.lines.indent);
  if (t->outer) {
    const size_t recorded = t->outer->events.size;
    record_table(t->outer, t);
    // A flow that could not take the table has run out of memory, and so
    // has the layout; the table, recorded nowhere, gives its memory back
    // now.
    if (t->outer->events.size == recorded) {
      l.failed = true;
      table_recycle(&l.tables, t);
    }
    return;
  }
  play_table(t, &l.lines);
  l.failed = l.failed || table_failed(*t);
  table_recycle(&l.tables, t);
}

// Closes the open element on top.
void pop(Layout& l) {
  // Its place on the stack stays as it is: nothing below opens an element.
  const Open& o = l.open.back();
  l.open.pop_back();
  l.top_of_row[o.row] = o.same_row;
  if (o.role == Role::kItem) end_line(&l.lines), end_item(&l.lines);
  if (o.grid) end_grid(l, o.grid);
  else if (o.in_grid && (o.role == Role::kCell || o.role == Role::kCaption)) {
    if (o.role == Role::kCell) table_end_cell(o.in_grid);
    record_into(l, &o.in_grid->before, l.open.empty() ? 0 : l.open.back().indent);
  }
  block_edge(l, o);
  top_changed(l);
}

// Closes the open element at `index` and every one above it.
void pop_to(Layout& l, int32_t index) {
  while (top_index(l) >= index) pop(l);
}

// The item's marker, and the item's indent from the list's.
unsigned mark_item(Layout& l, const Attributes& a, unsigned list_indent) {
  char marker[kLongestMarker];
  size_t n;
  int32_t list = nearest<&Open::list>(l);
  if (list != kNone && l.open[list].type != 0) {
    Open& ol = l.open[list];
    if (a.has_number) ol.counter = a.number;
    n = number_marker(ol.counter, ol.type, marker);
    ol.counter += ol.step;
  } else {
    const char* bullet = bullet_marker(list == kNone ? 0 : l.open[list].lists - 1);
    for (n = 0; bullet[n]; ++n) marker[n] = bullet[n];
  }
  set_marker(&l.lines, marker, n);
  return list_indent + static_cast<unsigned>(n + 1 > 4 ? n + 1 : 4);
}

int64_t count_reversed_items(Layout& l, const unsigned char* from);

// Tables nested deeper than this are laid out as plain blocks, each cell's
// content on lines of its own, so that every byte of a page is laid out a
// bounded number of times.
constexpr uint32_t kDeepestGrid = 8;

// A table, row, cell or caption that begins: where what follows it is
// recorded.
void start_grid_part(Layout& l, Open& o, const Attributes& a) {
  if (o.row == kTable) {
    if (l.grids_open >= kDeepestGrid) return;
    Table* t = table_new(&l.tables);
    if (!t) {
      l.failed = true;
      return;
    }
    t->outer = l.lines.record;
    o.grid = t;
    ++l.grids_open;
    record_into(l, &t->before, o.indent);
    return;
  }
  Table* t = o.in_grid;
  if (!t) {
    // A cell of a table laid out as blocks, or of none: a space apart.
    if (o.role == Role::kCell) put_space(&l.lines);
    return;
  }
  if (o.role == Role::kRow) {
    table_start_row(t);
  } else if (o.role == Role::kCell) {
    TableCell* cell = table_add_cell(t, a.colspan, a.rowspan);
    if (!cell) {
      l.failed = true;
      return;
    }
    // A cell's lines begin at its own left edge.
    o.indent = 0;
    record_into(l, &t->cells_flow, 0);
  } else if (o.role == Role::kCaption) {
    record_into(l, &t->caption, o.indent);
  }
}

void push(Layout& l, int row, const Attributes& a, const unsigned char* after) {
  const WebElement& e = kWebElements[row];
  // An element that finds no memory is not opened; the text is then
  // incomplete, which lay_out_web reports.
  if (!l.open.reserve(l.open.size + 1)) return;
  const Open* parent = l.open.empty() ? nullptr : &l.open.back();
  const int32_t index = static_cast<int32_t>(l.open.size);
  // Built where it will stand, field by field: a copy of the whole just
  // after its fields are written would wait for those writes, and a clear
  // of the whole is a string store, slow to start.
  Open& o = l.open.data[index];
  o.margin = false;
  o.grid = o.in_grid = nullptr;
  o.counter = o.step = 0;
  o.type = 0;
  o.row = row;
  o.role = e.role;
  o.indent = parent ? parent->indent : 0;
  o.lists = parent ? parent->lists : 0;
  o.term_lists = parent ? parent->term_lists : 0;
  o.pres = (parent ? parent->pres : 0) + (e.role == Role::kPre || e.role == Role::kTextArea);
  bool nested_list = o.lists + o.term_lists > 0;
  o.same_row = l.top_of_row[row];
  o.scope = is_boundary(row) ? index : parent ? parent->scope : kNone;
  o.item_scope = is_boundary(row) || e.role == Role::kList ? index : parent ? parent->item_scope : kNone;
  o.stop = row == kP || row == kDiv || row == kAddress ? (parent ? parent->stop : kNone) : index;
  o.list = e.role == Role::kList ? index : parent ? parent->list : kNone;
  o.table = row == kTable ? index : parent ? parent->table : kNone;
  switch (e.role) {
    case Role::kParagraph:
    case Role::kHeading:
    case Role::kPre:
    case Role::kTable:
      o.margin = true;
      break;
    case Role::kQuote:
      o.margin = true;
      o.indent += 4;
      break;
    case Role::kDescription:
      o.indent += 4;
      break;
    case Role::kList:
      o.margin = !nested_list;
      ++o.lists;
      o.step = 1;
      o.counter = 1;
      if (row == kOl) {
        o.type = a.type;
        if (a.reversed) {
          o.step = -1;
          o.counter = a.has_number ? a.number : count_reversed_items(l, after);
        } else if (a.has_number) {
          o.counter = a.number;
        }
      }
      break;
    case Role::kTermList:
      o.margin = !nested_list;
      ++o.term_lists;
      break;
    default:
      break;
  }
  if (e.role == Role::kRow || e.role == Role::kCell || e.role == Role::kCaption)
    o.in_grid = o.table == kNone ? nullptr : l.open[o.table].grid;
  block_edge(l, o);
  if (e.role == Role::kItem) o.indent = mark_item(l, a, o.indent);
  start_grid_part(l, o, a);
  l.top_of_row[row] = index;
  ++l.open.size;
  top_changed(l);
  l.skip_newline = e.drops_first_newline;
}

// The open element of `row` if it is at or above `boundary`, else kNone.
int32_t open_above(const Layout& l, int row, int32_t boundary) {
  int32_t at = l.top_of_row[row];
  return at != kNone && at >= boundary ? at : kNone;
}

void start_tag(Layout& l, int row, const Attributes& a, const unsigned char* after) {
  const WebElement& e = kWebElements[row];
  switch (e.role) {
    case Role::kBreak:
      line_break(&l.lines);
      return;
    case Role::kRule:
      if (int32_t p = open_above(l, kP, nearest<&Open::scope>(l)); p != kNone) pop_to(l, p);
      put_rule(&l.lines);
      return;
    case Role::kInline:
      return;
    case Role::kItem:
    case Role::kTerm:
    case Role::kDescription:
      // An li ends the open li of its list, a dd or dt the open dd or dt,
      // unless a block other than div, p or address lies between.
      if (int32_t s = nearest<&Open::stop>(l); s != kNone) {
        int r = l.open[s].row;
        if (e.role == Role::kItem ? r == kLi : (r == kDd || r == kDt)) pop_to(l, s);
      }
      break;
    case Role::kHeading:
      if (!l.open.empty() && l.open.back().role == Role::kHeading) pop(l);
      break;
    case Role::kCell:
    case Role::kRow: {
      // The open cell, or for a row the open row, of the nearest table ends.
      int32_t table = nearest<&Open::table>(l);
      int32_t cell = open_above(l, kTd, table + 1);
      int32_t th = open_above(l, kTh, table + 1);
      if (th > cell) cell = th;
      int32_t tr = e.role == Role::kRow ? open_above(l, kTr, table + 1) : kNone;
      int32_t at = tr != kNone ? tr : cell;
      if (at != kNone) pop_to(l, at);
      break;
    }
    default:
      break;
  }
  if (e.closes_p)
    if (int32_t p = open_above(l, kP, nearest<&Open::scope>(l)); p != kNone) pop_to(l, p);
  push(l, row, a, after);
}

void end_tag(Layout& l, int row) {
  const WebElement& e = kWebElements[row];
  int32_t at = kNone;
  switch (e.role) {
    case Role::kBreak:
      line_break(&l.lines);  // a browser reads </br> as <br>
      return;
    case Role::kInline:
    case Role::kRule:
      return;
    case Role::kHeading:
      for (int h : kHeadings) {
        int32_t a = open_above(l, h, nearest<&Open::scope>(l));
        if (a > at) at = a;
      }
      break;
    case Role::kItem:
      at = open_above(l, row, nearest<&Open::item_scope>(l));
      break;
    case Role::kTable:
      at = l.top_of_row[row];
      break;
    case Role::kRow:
    case Role::kCell:
    case Role::kCaption:
      at = open_above(l, row, nearest<&Open::table>(l) + 1);
      break;
    default:
      at = open_above(l, row, nearest<&Open::scope>(l));
      break;
  }
  if (at != kNone) {
    pop_to(l, at);
  } else if (row == kP) {
    // "</p>" with no p open is an empty paragraph.
    end_line(&l.lines);
    owe_margin(&l.lines);
  }
}

// The attribute commands right after a start tag's; returns past them.
const unsigned char* read_attributes(const unsigned char* p, const unsigned char* end, Attributes* a) {
  while (end - p >= 2 && p[0] == kCommand) {
    unsigned char c = p[1];
    if (c == kReversedAttribute) {
      a->reversed = true;
      p += 2;
    } else if (c == kTypeAttribute && end - p >= 3) {
      a->type = static_cast<char>(p[2]);
      p += 3;
    } else if (c == kNumberAttribute || c == kColspanAttribute || c == kRowspanAttribute) {
      p += 2;
      bool negative = p < end && *p == '-';
      p += negative;
      int64_t v = 0;
      for (; p < end && is_digit(*p); ++p)
        if (v < (int64_t{1} << 40)) v = v * 10 + (*p - '0');
      if (p < end && *p == ';') ++p;
      uint32_t span = v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v);
      if (c == kColspanAttribute) a->colspan = span;
      else if (c == kRowspanAttribute) a->rowspan = span;
      else a->has_number = true, a->number = negative ? -v : v;
    } else {
      break;
    }
  }
  return p;
}

// Counts the items of every reversed ol without a start from the one whose
// start tag (and attributes) end at `from` to the end of the page, in one
// pass, and returns the first count. Lists are matched by their start and
// end tags alone, which the pages that use reversed keep in order.
int64_t count_reversed_items(Layout& l, const unsigned char* from) {
  if (!l.reversed_counted) {
    l.reversed_counted = true;
    struct Frame {
      size_t counted;  // where its count goes, or SIZE_MAX
      int64_t items;
    };
    GrowArray<Frame> frames;
    frames.push_back({0, 0});
    l.reversed_counts.push_back(0);
    for (const unsigned char* p = from; p < l.end;) {
      p += find_byte(p, static_cast<size_t>(l.end - p), kCommand);
      if (l.end - p < 3) break;
      unsigned char kind = p[1];
      int row = p[2] - kRowBase;
      p += 2;
      if (kind != kStartTag && kind != kEndTag) continue;
      ++p;
      if (row < 0 || row >= static_cast<int>(kWebElementCount)) continue;
      Attributes a;
      if (kind == kStartTag) p = read_attributes(p, l.end, &a);
      if (kWebElements[row].role == Role::kList) {
        if (kind == kEndTag) {
          if (frames.empty()) continue;
          if (frames.back().counted < l.reversed_counts.size)
            l.reversed_counts[frames.back().counted] = frames.back().items;
          frames.pop_back();
        } else if (row == kOl && a.reversed && !a.has_number) {
          frames.push_back({l.reversed_counts.size, 0});
          l.reversed_counts.push_back(0);
        } else {
          frames.push_back({SIZE_MAX, 0});
        }
      } else if (row == kLi && kind == kStartTag && !frames.empty()) {
        ++frames.back().items;
      }
    }
    for (size_t i = 0; i < frames.size; ++i)
      if (frames[i].counted < l.reversed_counts.size) l.reversed_counts[frames[i].counted] = frames[i].items;
    // Counts that found no memory would number the items wrong.
    if (frames.failed || l.reversed_counts.failed) l.failed = true;
    frames.release();
  }
  return l.reversed_taken < l.reversed_counts.size ? l.reversed_counts[l.reversed_taken++] : 0;
}

// The command whose NUL is at `p`; returns past it.
const unsigned char* command(Layout& l, const unsigned char* p) {
  if (l.end - p < 2) return l.end;
  unsigned char kind = p[1];
  if (kind != kCut) l.skip_newline = false;
  switch (kind) {
    case kSoftHyphen:
      if (!in_pre(l)) put_soft_hyphen(&l.lines);
      return p + 2;
    case kZeroWidthSpace:
      if (!in_pre(l)) put_zero_width_space(&l.lines);
      return p + 2;
    case kNoBreakSpace: {
      // One character: a byte of the code page, or in UTF-8 its bytes.
      size_t n = p[2] < 0xC0 ? 1 : p[2] < 0xE0 ? 2 : p[2] < 0xF0 ? 3 : 4;
      if (static_cast<size_t>(l.end - p) < 2 + n) return l.end;
      if (in_pre(l)) put_pre_text(&l.lines, p + 2, n);
      else put_no_break_space(&l.lines, p + 2, n);
      return p + 2 + n;
    }
    case kStartTag:
    case kEndTag: {
      if (l.end - p < 3) return l.end;
      int row = p[2] - kRowBase;
      p += 3;
      if (row < 0 || row >= static_cast<int>(kWebElementCount)) return p;
      if (kind == kEndTag) {
        end_tag(l, row);
        return p;
      }
      Attributes a;
      p = read_attributes(p, l.end, &a);
      start_tag(l, row, a, p);
      return p;
    }
    default:
      return p + 2;
  }
}

inline vec::Lanes control_lanes(vec::Bytes v) { return vec::in_range(v, 0, ' '); }
inline bool is_control(unsigned char c) { return c <= ' '; }

// White space at `p`, or in pre-formatted text any control byte but NUL;
// returns past what it takes.
const unsigned char* white_space(Layout& l, const unsigned char* p) {
  if (!in_pre(l)) {
    while (p < l.end && is_html_space(*p)) ++p;
    put_space(&l.lines);
    return p;
  }
  // In pre-formatted text CR LF, CR and LF each end a line.
  unsigned char c = *p++;
  bool newline = c == '\n' || c == '\r';
  if (c == '\r' && p < l.end && *p == '\n') ++p;
  if (newline) {
    if (!l.skip_newline) pre_line_end(&l.lines);
  } else if (c == ' ' || c == '\t') {
    put_pre_text(&l.lines, p - 1, 1);
  } else {
    // A form feed is a space; other control bytes, which a console would
    // act on, show as '?'.
    static const unsigned char kSpace[kShortWord] = {' '}, kUnprintable[kShortWord] = {'?'};
    put_pre_text(&l.lines, c == '\f' ? kSpace : kUnprintable, 1);
  }
  l.skip_newline = false;
  return p;
}

void text(Layout& l, const unsigned char* p, size_t n) {
  l.skip_newline = false;
  if (in_pre(l)) put_pre_text(&l.lines, p, n);
  else put_text(&l.lines, p, n);  // recorded inside a table's cell, as the words around it
}

// Where ordinary text stops being copied as it stands: at a control byte
// (white space other than the space, a command) or at the first of two
// spaces. Bit k for p[k]; p[64], in the input's slack at worst, tells
// whether a space in the last place is the first of two.
inline uint64_t run_stops(const unsigned char* p) {
  uint64_t controls = vec::mask64(p, [](vec::Bytes v) { return vec::in_range(v, 0, 0x1F); });
  uint64_t spaces = vec::mask64(p, [](vec::Bytes v) { return vec::eq(v, ' '); });
  uint64_t next_spaces = spaces >> 1 | uint64_t{p[64] == ' '} << 63;
  return controls | (spaces & next_spaces);
}

// Ordinary text from `p`: runs of words with one space between them go to
// the lines as they stand, other white space collapses to a space. Returns
// at the first command or other control byte, or the end. Most of a page is
// this.
const unsigned char* fill_words(Layout& l, const unsigned char* p) {
  static_assert(kReadSlack >= 64);  // base < end: base[0..64] lie before end + 64
  // The stops of the 64 bytes at `base` are found once for all the runs
  // that begin among them.
  const unsigned char* base = l.stops_base;
  uint64_t stops = l.stops;
  if (p < base || p >= base + 64) {
    base = p;
    stops = run_stops(base);
  }
  for (;;) {
    const unsigned char* q;
    for (;;) {
      uint64_t ahead = p > base ? stops & ~vec::below(static_cast<unsigned>(p - base)) : stops;
      if (ahead != 0) {
        q = base + vec::first_bit(ahead);
        if (q > l.end) q = l.end;
        break;
      }
      base += 64;
      if (base >= l.end) {
        q = l.end;
        break;
      }
      stops = run_stops(base);
    }
    if (q > p) put_text(&l.lines, p, static_cast<size_t>(q - p));
    if (q == l.end || !is_html_space(*q)) {
      l.stops_base = base;
      l.stops = stops;
      return q;
    }
    do ++q;
    while (q < l.end && is_html_space(*q));
    put_space(&l.lines);
    p = q;
  }
}

// In pre-formatted text every control byte but the TAB stops the copying.
inline vec::Lanes pre_stop_lanes(vec::Bytes v) {
  return vec::any(vec::in_range(v, 0, '\t' - 1), vec::in_range(v, '\t' + 1, 0x1F));
}
inline bool is_pre_stop(unsigned char c) { return c < 0x20 && c != '\t'; }

// Pre-formatted text from `p`: each line's bytes as they stand. Returns at
// the first command, or the end.
const unsigned char* fill_pre(Layout& l, const unsigned char* p) {
  for (;;) {
    const unsigned char* q = p + find_first(p, static_cast<size_t>(l.end - p), pre_stop_lanes, is_pre_stop);
    if (q > p) text(l, p, static_cast<size_t>(q - p));
    if (q == l.end || *q == kCommand) return q;
    p = white_space(l, q);
  }
}

}  // namespace

void lay_out_web(Stream* in_stream, Stream* out_stream, unsigned width, bool utf8) {
  WholeInput in = stream_take_whole(in_stream);
  Appender out;
  appender_open(&out, out_stream);
  Layout l;
  lines_open(&l.lines, &out, width, utf8);
  for (int32_t& t : l.top_of_row) t = kNone;
  const PaddedBytes page = in.bytes;
  const unsigned char* p = page.begin();
  l.end = page.end();
  l.stops_base = p;
  l.stops = run_stops(p);
  while (p < l.end) {
    if (in_pre(l)) {
      p = fill_pre(l, p);
      if (p == l.end) break;
    } else if (!l.skip_newline) {
      p = fill_words(l, p);
      if (p == l.end) break;
    }
    const unsigned char* q =
        is_control(*p) ? p : p + find_first(p, static_cast<size_t>(l.end - p), control_lanes, is_control);
    if (q > p) text(l, p, static_cast<size_t>(q - p));
    if (q == l.end) break;
    if (*q == kCommand) p = command(l, q);
    else if (is_html_space(*q)) p = white_space(l, q);
    else {
      // Control bytes other than white space show as '?': no console of
      // today shows them, and some act on it.
      static const unsigned char kUnprintable[kShortWord] = {'?'};
      text(l, kUnprintable, 1);
      p = q + 1;
    }
    // A table's cells keep pointing into the input until it is laid out.
    if (l.grids_open == 0) whole_input_passed(&in, p);
  }
  while (!l.open.empty()) pop(l);
  bool complete = lines_close(&l.lines) && !l.open.failed && !l.failed;
  l.open.release();
  l.reversed_counts.release();
  table_pool_release(&l.tables);
  appender_close(&out);
  if (!complete) stream_set_error(out_stream);
}
