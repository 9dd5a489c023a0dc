#include "layout/link_numbers.h"

#include <cstring>

#include "bytes/ascii.h"
#include "bytes/text_table.h"
#include "url/url.h"

namespace {

std::string_view as_view(const GrowArray<unsigned char>& a, size_t from, size_t to) {
  return std::string_view(reinterpret_cast<const char*>(a.data) + from, to - from);
}

// The href of link `link` as doc->refs holds it, without its LF.
std::string_view href_of(const Document& d, uint32_t link) {
  const size_t from = d.ref_starts[link];
  const size_t end = link + 1 < d.ref_starts.size ? d.ref_starts[link + 1] : d.refs.size;
  return as_view(d.refs, from, end - 1);
}

// Whether a resolved URL leads nowhere a list of references should name:
// script run by the link, or a place in the page itself.
bool leads_nowhere(const LinkNumbers& n, std::string_view url) {
  if (url.size() >= 11 && equals_upper(reinterpret_cast<const unsigned char*>(url.data()), "JAVASCRIPT:", 11)) return true;
  if (n.page.size == 0) return false;
  const size_t hash = url.find('#');
  return hash != std::string_view::npos && url.substr(0, hash) == as_view(n.page, 0, n.page.size);
}

}  // namespace

std::string_view numbered_url(const LinkNumbers& n, size_t number) {
  const size_t from = n.url_starts[number - 1];
  const size_t end = number < n.url_starts.size ? n.url_starts[number] : n.urls->size;
  return as_view(*n.urls, from, end - 1);
}

bool link_numbers_open(LinkNumbers* n, const Document* doc, std::string_view base, GrowArray<unsigned char>* urls) {
  n->doc = doc;
  n->urls = urls;
  n->of_link.append_copies(0, doc->ref_starts.size);
  if (!base.empty()) resolve_url(base, "", &n->page);
  if (doc->base_ref != kNoElement) {
    std::string_view href = href_of(*doc, doc->base_ref);
    // A base element's href is resolved against the page's own URL; without
    // one, only an absolute href says where the page's links lead.
    if (!base.empty() || is_absolute_url(href)) resolve_url(base, href, &n->base);
  } else if (!base.empty()) {
    n->base.append(reinterpret_cast<const unsigned char*>(base.data()), base.size());
  }
  n->failed = n->of_link.failed || n->page.failed || n->base.failed;
  return !n->failed;
}

uint32_t link_number(LinkNumbers* n, uint32_t link) {
  uint32_t& known = n->of_link[link];
  if (known != 0) return known == kNoNumber ? 0 : known;
  known = kNoNumber;
  std::string_view href = href_of(*n->doc, link);
  // The link file's form of an href has its ends trimmed already.
  if (href.empty() || href[0] == '#') return 0;
  // The table of URLs grows before the new URL is added to the list, whose
  // last URL would read as running into it.
  auto text_of = [n](size_t k) { return numbered_url(*n, k); };
  if (!text_table_reserve(&n->table, n->url_starts.size, text_of)) {
    n->failed = true;
    return 0;
  }
  GrowArray<unsigned char>& urls = *n->urls;
  const size_t from = urls.size;
  resolve_url(as_view(n->base, 0, n->base.size), href, &urls);
  if (urls.failed) {
    n->failed = true;
    return 0;
  }
  std::string_view url = as_view(urls, from, urls.size);
  if (url.empty() || leads_nowhere(*n, url)) {
    urls.resize_down(from);
    return 0;
  }
  // The new URL is looked up as if it were listed already.
  urls.push_back('\n');
  n->url_starts.push_back(from);
  if (urls.failed || n->url_starts.failed) {
    n->failed = true;
    return 0;
  }
  size_t slot;
  if (const uint32_t k = text_table_find(n->table, as_view(urls, from, urls.size - 1), text_of, &slot)) {
    // Listed already: it keeps its number.
    n->url_starts.pop_back();
    urls.resize_down(from);
    known = k;
    return k;
  }
  known = static_cast<uint32_t>(n->url_starts.size);
  n->table.slots[slot] = known;
  return known;
}

void link_numbers_release(LinkNumbers* n) {
  n->url_starts.release();
  n->of_link.release();
  n->table.slots.release();
  n->base.release();
  n->page.release();
}

bool resolve_links(const Document& doc, std::string_view base, const GrowArray<unsigned char>& lines,
                   GrowArray<unsigned char>* out) {
  LinkNumbers n;
  bool ok = link_numbers_open(&n, &doc, base, out);
  const std::string_view resolve_from = as_view(n.base, 0, n.base.size);
  for (size_t at = 0; ok && at < lines.size;) {
    const void* lf = std::memchr(lines.data + at, '\n', lines.size - at);
    const size_t end = lf ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - lines.data) : lines.size;
    std::string_view line = as_view(lines, at, end);
    if (resolve_from.empty()) out->append(lines.data + at, end - at);
    else resolve_url(resolve_from, line, out);
    out->push_back('\n');
    ok = !out->failed;
    at = end + 1;
  }
  link_numbers_release(&n);
  return ok;
}
