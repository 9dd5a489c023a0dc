/*
 * Works out an element's style when it opens: alignment, indent and nesting counts come from the
 * parent, or are 0 at the top, and the element's role then adds to them.
 */
#include "layout/style.h"

namespace {
constexpr int kTable = web_tag("TABLE");
constexpr int kCenter = web_tag("CENTER");
static_assert(kTable >= 0 && kCenter >= 0);
}  // namespace

Style style_of(const Style* parent, Tag tag) {
  const WebElement& e = kWebElements[tag];
  Style o;
  o.tag = tag;
  o.role = e.role;
  o.margin = false;
  o.grid_part = false;
  o.hidden_text = false;
  o.align = tag == kCenter ? kCentred : parent ? parent->align : 0;
  o.indent = parent ? parent->indent : 0;
  o.lists = parent ? parent->lists : 0;
  o.term_lists = parent ? parent->term_lists : 0;
  // The element counts itself here and in `tables`, so a pre inside a pre has 2.
  o.pres = (parent ? parent->pres : 0) + (e.role == Role::kPre || e.role == Role::kTextArea);
  o.tables = (parent ? parent->tables : 0) + (tag == kTable);
  // Lists and term lists inside another have no margins.
  const bool nested_list = o.lists + o.term_lists > 0;
  // `nested_list` was read before this raises the counts, so it tells only of lists around the
  // element: an outermost list keeps its margins, a list inside it has none.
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
      break;
    case Role::kTermList:
      o.margin = !nested_list;
      ++o.term_lists;
      break;
    default:
      break;
  }
  return o;
}
