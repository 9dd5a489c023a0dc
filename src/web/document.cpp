#include "web/document.h"

#include <cstring>

#include "bytes/ascii.h"
#include "bytes/content_memory.h"
#include "bytes/padded_bytes.h"

namespace {

constexpr int32_t kNone = -1;

constexpr int kP = web_tag("P");
constexpr int kLi = web_tag("LI");
constexpr int kDd = web_tag("DD");
constexpr int kDt = web_tag("DT");
constexpr int kOl = web_tag("OL");
constexpr int kDiv = web_tag("DIV");
constexpr int kAddress = web_tag("ADDRESS");
constexpr int kBr = web_tag("BR");
constexpr int kTd = web_tag("TD");
constexpr int kTh = web_tag("TH");
constexpr int kTr = web_tag("TR");
constexpr int kTable = web_tag("TABLE");
constexpr int kCaption = web_tag("CAPTION");
constexpr int kDetails = web_tag("DETAILS");
constexpr int kDialog = web_tag("DIALOG");
constexpr int kSummary = web_tag("SUMMARY");
constexpr int kHeadings[] = {web_tag("H1"), web_tag("H2"), web_tag("H3"), web_tag("H4"), web_tag("H5"), web_tag("H6")};
static_assert(kP >= 0 && kLi >= 0 && kDd >= 0 && kDt >= 0 && kOl >= 0 && kDiv >= 0 && kAddress >= 0 && kBr >= 0 &&
              kTd >= 0 && kTh >= 0 && kTr >= 0 && kTable >= 0 && kCaption >= 0);

static_assert(kDetails >= 0 && kDialog >= 0 && kSummary >= 0);

bool is_boundary(int tag) { return tag == kTable || tag == kTd || tag == kTh || tag == kCaption; }

}  // namespace

namespace {

Document& doc_of(DocumentBuilder* b) { return *b->doc; }

int32_t top_index(const DocumentBuilder* b) { return static_cast<int32_t>(b->open.size) - 1; }

template <int32_t OpenElement::*Field>
int32_t nearest(const DocumentBuilder* b) {
  return b->open.empty() ? kNone : b->open.back().*Field;
}

// The open element of `tag` if it is at or above `boundary`, else kNone.
int32_t open_above(const DocumentBuilder* b, int tag, int32_t boundary) {
  uint32_t at = b->top_of_tag[tag];
  return at != kNoElement && static_cast<int32_t>(at) >= boundary ? static_cast<int32_t>(at) : kNone;
}

bool push_token(Document& d, TokenKind kind, Tag tag, uint32_t size) { return push_token(&d, Token{kind, tag, size}); }

// A new element of `tag` whose start token comes next; its index, or
// kNoElement when memory ran out.
uint32_t new_element(DocumentBuilder* b, const StartTag& t) {
  Document& d = doc_of(b);
  if (!d.elements.reserve(d.elements.size + 1) || d.elements.size >= kNoElement - 1) {
    d.failed = true;
    return kNoElement;
  }
  const uint32_t index = static_cast<uint32_t>(d.elements.size);
  if (!push_token(d, TokenKind::kStart, t.tag, index)) return kNoElement;
  Element& e = d.elements.data[d.elements.size++];
  e.text_at = e.text_end = d.text.size;
  e.start = e.end = static_cast<uint32_t>(d.tape.size - 1);
  e.parent = b->open.empty() ? kNoElement : b->open.back().element;
  e.context = kNoElement;
  e.number = t.has_number ? t.number : 0;
  e.count = 0;
  e.colspan = t.colspan;
  e.rowspan = t.rowspan;
  e.tag = t.tag;
  e.marker = 0;
  e.flags = static_cast<uint8_t>((t.has_number ? kHasNumber : 0) | (t.reversed ? kReversed : 0));
  const bool in_closed = e.parent != kNoElement && (d.elements[e.parent].flags & kClosed) && t.tag != kSummary;
  if (t.hidden || (t.tag == kDialog && !t.open) || in_closed) e.flags |= kHidden;
  if (t.tag == kDetails && !t.open) e.flags |= kClosed;
  e.flags |= t.align;
  e.hints = t.hints;
  return index;
}

void end_element(Document& d, uint32_t element) {
  Element& e = d.elements[element];
  if (!push_token(d, TokenKind::kEnd, e.tag, element)) return;
  e.end = static_cast<uint32_t>(d.tape.size - 1);
  e.text_end = d.text.size;
}

// An element with no content: br, hr, and the p that "</p>" makes where no
// p is open.
void void_element(DocumentBuilder* b, const StartTag& t) {
  uint32_t element = new_element(b, t);
  if (element != kNoElement) end_element(doc_of(b), element);
}

void settle_cell_names(DocumentBuilder* b, const Element& cell);

// Closes the open element on top.
void pop(DocumentBuilder* b) {
  const OpenElement& o = b->open.back();
  if (b->in_link && b->link_scope == top_index(b)) builder_close_link(b);
  if (o.tag == kTd || o.tag == kTh) settle_cell_names(b, doc_of(b).elements[o.element]);
  b->top_of_tag[o.tag] = static_cast<uint32_t>(o.same_tag);
  end_element(doc_of(b), o.element);
  b->open.pop_back();
}

// Closes the open element at `index` and every one above it.
void pop_to(DocumentBuilder* b, int32_t index) {
  while (top_index(b) >= index) pop(b);
}

void push(DocumentBuilder* b, const StartTag& t) {
  Document& d = doc_of(b);
  const WebElement& e = kWebElements[t.tag];
  // An element that finds no memory is not opened; the document is then
  // incomplete, which the caller reports.
  if (!b->open.reserve(b->open.size + 1)) {
    d.failed = true;
    return;
  }
  const uint32_t element = new_element(b, t);
  if (element == kNoElement) return;
  const OpenElement* parent = b->open.empty() ? nullptr : &b->open.back();
  const int32_t index = static_cast<int32_t>(b->open.size);
  OpenElement& o = b->open.data[index];
  o.element = element;
  o.tag = t.tag;
  o.role = e.role;
  o.same_tag = static_cast<int32_t>(b->top_of_tag[t.tag]);
  o.scope = is_boundary(t.tag) ? index : parent ? parent->scope : kNone;
  o.item_scope = is_boundary(t.tag) || e.role == Role::kList ? index : parent ? parent->item_scope : kNone;
  o.stop = t.tag == kP || t.tag == kDiv || t.tag == kAddress ? (parent ? parent->stop : kNone) : index;
  o.list = e.role == Role::kList ? index : parent ? parent->list : kNone;
  o.table = t.tag == kTable ? index : parent ? parent->table : kNone;
  o.lists = (parent ? parent->lists : 0) + (e.role == Role::kList);
  Element& el = d.elements[element];
  if (e.role == Role::kList && t.tag == kOl) el.marker = t.type;
  if (t.tag == kTable) el.count = d.tables++;
  if ((e.role == Role::kRow || e.role == Role::kCell || e.role == Role::kCaption) && o.table != kNone)
    el.context = b->open[o.table].element;
  if (e.role == Role::kItem) {
    // A bullet's depth is known now; a number once the page is complete, as
    // a reversed list counts its items first.
    if (o.list == kNone) {
      el.number = 0;
    } else {
      const OpenElement& list = b->open[o.list];
      Element& l = d.elements[list.element];
      el.context = list.element;
      if (l.marker != 0) {
        el.marker = l.marker;
        ++l.count;
      } else {
        el.number = list.lists - 1;
      }
    }
  }
  b->top_of_tag[t.tag] = static_cast<uint32_t>(index);
  ++b->open.size;
}

// Numbers every item of an ordered list, in page order: from its list's
// start (or for a reversed list without one, its number of items), one up
// (or down) from the item before, or from the item's own value. An ol keeps
// its first item's number; the numbers to come are counted apart.
void number_items(Document& d) {
  GrowArray<int64_t> next;  // for each ol, by element: its next item's number
  for (size_t i = 0; i < d.elements.size; ++i) {
    Element& e = d.elements[i];
    if (e.tag == kOl) {
      if (!(e.flags & kHasNumber)) e.number = e.flags & kReversed ? e.count : 1;
      if (next.size == 0) next.append_copies(0, d.elements.size);
      if (next.failed) break;
      next[i] = e.number;
    } else if (e.tag == kLi && e.marker != 0) {
      const Element& list = d.elements[e.context];
      if (!(e.flags & kHasNumber)) e.number = next[e.context];
      next[e.context] = e.number + (list.flags & kReversed ? -1 : 1);
    }
  }
  if (next.failed) d.failed = true;
  next.release();
}

}  // namespace

void document_release(Document* d) {
  d->tape.release();
  d->elements.release();
  d->text.release();
  d->links.release();
  d->link_tokens.release();
  d->refs.release();
  d->ref_starts.release();
  d->names.release();
}

namespace {

// Gives back the memory of the whole steps of `a` before byte `passed`.
template <typename T>
void pass(GrowArray<T>& a, size_t* released, uint64_t passed) {
  uint64_t step = passed / kPassedStep * kPassedStep;
  if (step <= *released || step > uint64_t{a.size} * sizeof(T)) return;
  content_release(reinterpret_cast<unsigned char*>(a.data), a.block, *released, static_cast<size_t>(step));
  *released = static_cast<size_t>(step);
}

}  // namespace

bool push_token_slow(Document* d, Token t) {
  // Tokens are counted in 32 bits, kNoElement among them.
  if (d->tape.size >= kNoElement - 1 || !d->tape.reserve(d->tape.size + 1)) {
    d->failed = true;
    return false;
  }
  d->tape.data[d->tape.size++] = t;
  return true;
}

void document_passed_slow(Document* d, uint64_t text, uint32_t token, uint32_t element) {
  pass(d->text, &d->text_passed, text);
  pass(d->tape, &d->tape_passed, uint64_t{token} * sizeof(Token));
  pass(d->elements, &d->elements_passed, uint64_t{element} * sizeof(Element));
}

void builder_open(DocumentBuilder* b, Document* doc) {
  b->doc = doc;
  b->open = GrowArray<OpenElement>{};
  b->link_names = GrowArray<uint32_t>{};
  b->cell_names = GrowArray<uint32_t>{};
  for (uint32_t& t : b->top_of_tag) t = kNoElement;
}

void builder_start_tag(DocumentBuilder* b, const StartTag& t) {
  const WebElement& e = kWebElements[t.tag];
  if (e.role != Role::kInline) b->first_break = 0;
  switch (e.role) {
    case Role::kBreak:
      void_element(b, t);
      return;
    case Role::kRule:
      if (int32_t p = open_above(b, kP, nearest<&OpenElement::scope>(b)); p != kNone) pop_to(b, p);
      void_element(b, t);
      return;
    case Role::kInline:
      return;
    case Role::kItem:
    case Role::kTerm:
    case Role::kDescription:
      // An li ends the open li of its list, a dd or dt the open dd or dt,
      // unless a block other than div, p or address lies between.
      if (int32_t s = nearest<&OpenElement::stop>(b); s != kNone) {
        int tag = b->open[s].tag;
        if (e.role == Role::kItem ? tag == kLi : (tag == kDd || tag == kDt)) pop_to(b, s);
      }
      break;
    case Role::kHeading:
      if (!b->open.empty() && b->open.back().role == Role::kHeading) pop(b);
      break;
    case Role::kCaption:
      // A caption ends what is open in its table: it stands beside the
      // table's rows, never inside one.
      if (int32_t table = nearest<&OpenElement::table>(b); table != kNone) pop_to(b, table + 1);
      break;
    case Role::kCell:
    case Role::kRow: {
      // The open caption of the nearest table ends, and the open cell, or
      // for a row the open row.
      int32_t table = nearest<&OpenElement::table>(b);
      if (int32_t caption = open_above(b, kCaption, table + 1); caption != kNone && table != kNone) pop_to(b, caption);
      int32_t cell = open_above(b, kTd, table + 1);
      int32_t th = open_above(b, kTh, table + 1);
      if (th > cell) cell = th;
      int32_t tr = e.role == Role::kRow ? open_above(b, kTr, table + 1) : kNone;
      int32_t at = tr != kNone ? tr : cell;
      if (at != kNone) pop_to(b, at);
      break;
    }
    default:
      break;
  }
  if (e.closes_p)
    if (int32_t p = open_above(b, kP, nearest<&OpenElement::scope>(b)); p != kNone) pop_to(b, p);
  push(b, t);
  if (e.drops_first_newline) b->first_break = kDropBreak;
}

void builder_end_tag(DocumentBuilder* b, Tag tag) {
  const WebElement& e = kWebElements[tag];
  if (e.role != Role::kInline) b->first_break = 0;
  int32_t at = kNone;
  switch (e.role) {
    case Role::kBreak: {
      // A browser reads </br> as <br>.
      StartTag br;
      br.tag = static_cast<Tag>(kBr);
      void_element(b, br);
      return;
    }
    case Role::kInline:
    case Role::kRule:
      return;
    case Role::kHeading:
      for (int h : kHeadings) {
        int32_t a = open_above(b, h, nearest<&OpenElement::scope>(b));
        if (a > at) at = a;
      }
      break;
    case Role::kItem:
      at = open_above(b, tag, nearest<&OpenElement::item_scope>(b));
      break;
    case Role::kTable:
      at = b->top_of_tag[tag] == kNoElement ? kNone : static_cast<int32_t>(b->top_of_tag[tag]);
      break;
    case Role::kRow:
    case Role::kCell:
    case Role::kCaption:
      at = open_above(b, tag, nearest<&OpenElement::table>(b) + 1);
      break;
    default:
      at = open_above(b, tag, nearest<&OpenElement::scope>(b));
      break;
  }
  if (at != kNone) {
    pop_to(b, at);
  } else if (tag == kP) {
    // "</p>" with no p open is an empty paragraph.
    StartTag p;
    p.tag = static_cast<Tag>(kP);
    void_element(b, p);
  }
}

namespace {

// Room for `n` more bytes of text, and kReadSlack after them; null when
// memory ran out.
unsigned char* text_room(DocumentBuilder* b, size_t n) {
  Document& d = doc_of(b);
  if (d.text.capacity - d.text.size >= n + kReadSlack) return d.text.data + d.text.size;
  if (n > SIZE_MAX - kReadSlack - d.text.size || !d.text.reserve(d.text.size + n + kReadSlack)) {
    d.failed = true;
    return nullptr;
  }
  return d.text.data + d.text.size;
}

// `n` bytes stored in the room text_room gave.
void text_stored(DocumentBuilder* b, size_t n) {
  Document& d = doc_of(b);
  d.text.size += n;
  // Text right after text is one token, however many tags that leave
  // nothing lay between.
  while (n > 0) {
    Token* last = d.tape.size != 0 ? &d.tape.back() : nullptr;
    if (last && last->kind == TokenKind::kText && last->tag == b->link && last->size < kLongestToken) {
      uint32_t room = kLongestToken - last->size;
      uint32_t part = n < room ? static_cast<uint32_t>(n) : room;
      last->size += part;
      n -= part;
      continue;
    }
    if (!push_token(d, TokenKind::kText, b->link, 0)) return;
  }
}

}  // namespace

void builder_reserve(DocumentBuilder* b, size_t n, bool links_apart) {
  // Memory that is reserved and not written takes no room: a page's text
  // is at most about as long as the page, and real pages have a token every
  // 40 bytes or so and an element every 150.
  Document& d = doc_of(b);
  if (n > SIZE_MAX - kReadSlack) return;
  d.text.reserve_block(n + kReadSlack);
  d.tape.reserve_block((links_apart ? n / 24 : n / 32) + 16);
  d.elements.reserve_block(n / 128 + 16);
}

void builder_text(DocumentBuilder* b, const unsigned char* bytes, size_t n) {
  if (n == 0) return;
  if (b->first_break) {
    // The line break is a LF, a CR, or a CR LF that the page's bytes hold
    // as such: a CR that markup or a reference parts from a LF is the line
    // break by itself.
    if (bytes[0] == '\r') {
      ++bytes, --n;
      if (n != 0 && bytes[0] == '\n') ++bytes, --n;
    } else if (bytes[0] == '\n') {
      ++bytes, --n;
    }
    b->first_break = 0;
    if (n == 0) return;
  }
  unsigned char* o = text_room(b, n);
  if (!o) return;
  std::memcpy(o, bytes, n);
  text_stored(b, n);
}

void builder_no_break_space(DocumentBuilder* b, const unsigned char* shown, size_t n) {
  Document& d = doc_of(b);
  b->first_break = 0;
  unsigned char* o = text_room(b, n);
  if (!o) return;
  std::memcpy(o, shown, n);
  if (!push_token(d, TokenKind::kNoBreakSpace, 0, static_cast<uint32_t>(n))) return;
  d.text.size += n;
}

void builder_mark(DocumentBuilder* b, TokenKind kind) {
  b->first_break = 0;
  push_token(doc_of(b), kind, 0, 0);
}

void builder_link_end(DocumentBuilder* b, uint32_t ref) {
  b->first_break = 0;
  if (push_token(doc_of(b), TokenKind::kLinkEnd, 0, ref)) ++doc_of(b).link_ends;
}

bool builder_close(DocumentBuilder* b) {
  Document& d = doc_of(b);
  builder_close_link(b);
  while (!b->open.empty()) pop(b);
  if (b->open.failed) d.failed = true;
  b->open.release();
  b->link_names.release();
  b->cell_names.release();
  number_items(d);
  // The text and the names are read past their end by up to kReadSlack
  // bytes, which are zero.
  if (text_room(b, 0)) std::memset(d.text.data + d.text.size, 0, kReadSlack);
  if (d.names.size != 0 && d.names.reserve(d.names.size + kReadSlack))
    std::memset(d.names.data + d.names.size, 0, kReadSlack);
  if (d.tape.failed || d.elements.failed || d.text.failed || d.links.failed || d.link_tokens.failed ||
      d.names.failed || d.refs.failed || d.ref_starts.failed)
    d.failed = true;
  return !d.failed;
}

// --- Images shown by their name ------------------------------------------

namespace {

// Looks at the text that came since it was last looked at, back from its
// end, for the last byte that shows: one that is not white space, outside
// the elements that are hidden (no-break spaces and names are no bytes of
// text tokens). Each byte is looked at once at most, however many links
// and cells ask: only where the last such byte ends is kept.
void look_at_new_text(DocumentBuilder* b) {
  const Document& d = doc_of(b);
  const unsigned char* text = d.text.data;
  uint64_t at = d.text.size;  // where the bytes of token i - 1 end
  for (uint32_t i = static_cast<uint32_t>(d.tape.size); i > b->seen_token && at > b->seen_text;) {
    const Token& t = d.tape[--i];
    if (t.kind == TokenKind::kText) {
      const uint64_t begin = at - t.size;
      const uint64_t low = begin > b->seen_text ? begin : b->seen_text;
      for (uint64_t p = at; p > low; --p)
        if (!is_html_space(text[p - 1])) {
          b->shown_end = p;
          i = 0;
          break;
        }
      at = begin;
    } else if (t.kind == TokenKind::kNoBreakSpace) {
      at -= t.size;
    } else if (t.kind == TokenKind::kEnd && (d.elements[t.size].flags & kHidden)) {
      // Its content shows nothing.
      const Element& e = d.elements[t.size];
      i = e.start;
      at = e.text_at;
    }
  }
  b->seen_text = d.text.size;
  // The last token may still grow.
  b->seen_token = d.tape.size != 0 ? static_cast<uint32_t>(d.tape.size - 1) : 0;
}

// What a name's token tag holds while the name waits.
constexpr Tag kWaitsForLink = 1;
constexpr Tag kWaitsForCell = 2;

// The names names[from, size) of a link or a cell (`waits`) that ends now,
// whose text begins at byte `text_at`, are settled: each shows when the
// link or cell holds no other text; else it waits for the other of the two
// it is in, or shows nothing when it is in no other.
void settle_names(DocumentBuilder* b, GrowArray<uint32_t>* names, size_t from, uint64_t text_at, Tag waits) {
  if (from == names->size) return;
  look_at_new_text(b);
  const bool alone = b->shown_end <= text_at;
  Document& d = doc_of(b);
  for (size_t i = from; i < names->size; ++i) {
    Token& t = d.tape[(*names)[i]];
    if (t.tag == 0) continue;  // shown already: all that its link or cell held
    if (alone) {
      t.tag = 0;
    } else {
      t.tag &= static_cast<Tag>(~waits);
      if (t.tag == 0) t.kind = TokenKind::kUnshownName;
    }
  }
  names->resize_down(from);
}

// The names of `cell`, which ends now: the last of the cells' names, as
// those of the cells inside it were settled when they ended.
void settle_cell_names(DocumentBuilder* b, const Element& cell) {
  GrowArray<uint32_t>& names = b->cell_names;
  size_t from = names.size;
  while (from > 0 && names[from - 1] > cell.start) --from;
  settle_names(b, &names, from, cell.text_at, kWaitsForCell);
}

}  // namespace

void builder_open_link(DocumentBuilder* b, uint32_t ref) {
  builder_close_link(b);
  const Document& d = doc_of(b);
  b->in_link = true;
  b->link_text = d.text.size;
  b->link_scope = nearest<&OpenElement::scope>(b);
  b->link_ref = ref;
}

void builder_close_link(DocumentBuilder* b) {
  if (!b->in_link) return;
  b->in_link = false;
  settle_names(b, &b->link_names, 0, b->link_text, kWaitsForLink);
  if (b->link_ref != kNoElement) builder_link_end(b, b->link_ref);
  b->link_ref = kNoElement;
}

bool builder_names_images(const DocumentBuilder* b) {
  return b->in_link || b->top_of_tag[kTd] != kNoElement || b->top_of_tag[kTh] != kNoElement;
}

void builder_image_name(DocumentBuilder* b, const unsigned char* name, size_t n) {
  Document& d = doc_of(b);
  const bool in_cell = b->top_of_tag[kTd] != kNoElement || b->top_of_tag[kTh] != kNoElement;
  if (n == 0 || (!b->in_link && !in_cell)) return;
  // A name is found by its place in 32 bits.
  const uint32_t size = static_cast<uint32_t>(n);
  if (n > UINT32_MAX - sizeof size || d.names.size > UINT32_MAX - sizeof size - n) return;
  const size_t at = d.names.size;
  if ((b->in_link && !b->link_names.reserve(b->link_names.size + 1)) ||
      (in_cell && !b->cell_names.reserve(b->cell_names.size + 1)) || !d.names.reserve(at + sizeof size + n)) {
    d.failed = true;
    return;
  }
  const Tag waits = static_cast<Tag>((b->in_link ? kWaitsForLink : 0) | (in_cell ? kWaitsForCell : 0));
  if (!push_token(d, TokenKind::kImageName, waits, static_cast<uint32_t>(at))) return;
  unsigned char* o = d.names.data + at;
  std::memcpy(o, &size, sizeof size);
  std::memcpy(o + sizeof size, name, n);
  d.names.size = at + sizeof size + n;
  const uint32_t token = static_cast<uint32_t>(d.tape.size - 1);
  if (b->in_link) b->link_names.push_back(token);
  if (in_cell) b->cell_names.push_back(token);
}
