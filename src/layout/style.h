// What an open element is in the layout: where the lines of its content
// begin, whether it has an empty line before and after, and what it is
// inside (lists, pre-formatted text, tables), each worked out from its
// parent's when it opens.
#ifndef ZEB_LAYOUT_STYLE_H_
#define ZEB_LAYOUT_STYLE_H_

#include <cstdint>

#include "web/elements.h"

struct Style {
  Tag tag;
  Role role;
  bool margin;        // an empty line before and after it
  bool grid_part;     // a row of a table laid out as a grid: no block of its own
  bool hidden_text;   // --main: the text right inside it is not main content
  uint8_t align;      // its lines: 0 from the left, kCentred, kToTheRight
  unsigned indent;    // where the lines of its content begin
  uint32_t lists;     // ul, ol, menu and dir around it, itself included
  uint32_t term_lists;  // dl
  uint32_t pres;      // pre-formatted elements
  uint32_t tables;
};

// Style::align.
constexpr uint8_t kCentred = 1;
constexpr uint8_t kToTheRight = 2;

// The style of an element of `tag` inside one of style `parent` (null: at
// the top). Its alignment is its parent's (center centres its own).
Style style_of(const Style* parent, Tag tag);

inline bool same_style(const Style& a, const Style& b) {
  return a.tag == b.tag && a.role == b.role && a.margin == b.margin && a.grid_part == b.grid_part &&
         a.hidden_text == b.hidden_text && a.align == b.align &&
         a.indent == b.indent && a.lists == b.lists && a.term_lists == b.term_lists && a.pres == b.pres &&
         a.tables == b.tables;
}

// Tables inside this many others are laid out as plain blocks, each cell's
// content on lines of its own, so that every byte of a page is laid out a
// bounded number of times.
constexpr uint32_t kDeepestGrid = 8;

#endif  // ZEB_LAYOUT_STYLE_H_
