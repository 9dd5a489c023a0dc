// The numbers of a text's links (--refs): each link of the document that
// leads somewhere gets one the first time it is asked for, and links that
// lead to the same URL share it, so that the list of references holds each
// URL once.
#ifndef ZEB_LAYOUT_LINK_NUMBERS_H_
#define ZEB_LAYOUT_LINK_NUMBERS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bytes/grow_array.h"
#include "bytes/text_table.h"
#include "web/document.h"

struct LinkNumbers {
  const Document* doc;
  GrowArray<unsigned char>* urls;  // the numbered URLs, one a line (LF), in number order
  GrowArray<size_t> url_starts;    // where URL k + 1 begins in `urls`
  GrowArray<uint32_t> of_link;     // per link of doc->refs: 0 not asked yet, kNoNumber, or its number
  TextTable table;                 // the numbers by their URL
  GrowArray<unsigned char> base;   // the URL links are resolved against (empty: none known)
  GrowArray<unsigned char> page;   // the page's own URL without its fragment (empty: not known)
  bool failed = false;             // memory ran out
};

constexpr uint32_t kNoNumber = UINT32_MAX;

// Starts numbering the links of `doc`, whose URLs go to `urls`; `base` is
// the page's own URL (--base), or empty. The URL links are resolved
// against is the href of the page's first base element, resolved against
// `base` when that is given, else `base`; a base element's relative href
// with no `base` gives none. False when memory ran out.
bool link_numbers_open(LinkNumbers* n, const Document* doc, std::string_view base, GrowArray<unsigned char>* urls);

// The number of link `link` of doc->refs, given it the first time: the
// next number, or that of the URL when an earlier link leads there too;
// 0 for a link that leads nowhere to list (an empty href, one that begins
// with '#', a javascript: URL, the page's own URL with a fragment) and when
// memory runs out (n->failed).
uint32_t link_number(LinkNumbers* n, uint32_t link);

// How many links have a number.
inline size_t numbered_links(const LinkNumbers& n) { return n.url_starts.size; }

// The URL of number `number` (1 up), without its LF.
std::string_view numbered_url(const LinkNumbers& n, size_t number);

void link_numbers_release(LinkNumbers* n);

// The link file's `lines` (one URL a line, LF) with each URL resolved
// against the page's base as link_numbers_open finds it, to `out`; as they
// are when no base is known. False when memory ran out.
bool resolve_links(const Document& doc, std::string_view base, const GrowArray<unsigned char>& lines,
                   GrowArray<unsigned char>* out);

#endif  // ZEB_LAYOUT_LINK_NUMBERS_H_
