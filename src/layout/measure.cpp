#include "layout/measure.h"

#include <cstring>

#include "bytes/ascii.h"
#include "bytes/vec.h"
#include "bytes/scan.h"
#include "codepages/unicode.h"
#include "layout/columns.h"
#include "layout/unicode_text.h"
#include "web/width.h"

namespace {

constexpr uint64_t kIndentCap = kWebWidth / 2;

// Where the line's text begins: the indent, held to the cap, or past the
// marker and its space.
uint64_t column(const Measure& m) {
  uint64_t at = m.indent < kIndentCap ? m.indent : kIndentCap;
  return m.marker != 0 && at < m.marker + 1 ? m.marker + 1 : at;
}

void wider(uint64_t* have, uint64_t width) {
  if (width > *have) *have = width;
}

}  // namespace

void end_line(Measure* m) {
  if (m->line != 0 || m->marker != 0) {
    wider(&m->w.widest, column(*m) + m->line);
    m->marker = 0;
  }
  m->line = 0;
  m->pending = false;
  m->word = 0;
}

Widths measure_close(Measure* m) {
  end_line(m);
  if (m->w.narrowest > m->w.widest) m->w.narrowest = m->w.widest;
  return m->w;
}

// Words with one space between them, perhaps one at either end: the line
// takes them whole, after the space it owes, and owes one if they end in a
// space. With no space before them, the first joins the last word of the
// line, as the lines join them, unless a line may break between the two
// (ideographs).
void put_text(Measure* m, const unsigned char* p, size_t n) {
  const size_t size = n;
  size_t lead = 0;
  while (lead < n && p[lead] == ' ') ++lead;
  if (lead != 0) m->pending = m->line != 0;
  if (lead == n) return;
  while (p[n - 1] == ' ') --n;
  const uint64_t columns = m->utf8 ? utf8_columns(p + lead, n - lead) : n - lead;
  m->line += columns + (m->pending ? 1 : 0);
  const WordEnds words = word_ends(p + lead, n - lead, m->utf8);
  uint64_t joined = words.first;
  if (!m->pending && m->word != 0 &&
      !may_break_between(static_cast<BreakClass>(m->last_class), static_cast<BreakClass>(words.first_class)))
    joined += m->word;
  m->pending = n < size;
  wider(&m->w.narrowest, column(*m) + (joined > words.longest ? joined : words.longest));
  m->word = words.one_word ? joined : words.last;
  m->last_class = words.last_class;
}

void put_no_break_space(Measure* m, const unsigned char*, size_t) {
  m->line += 1 + (m->pending ? 1 : 0);
  m->word = (m->pending ? 0 : m->word) + 1;
  m->pending = false;
  m->last_class = static_cast<uint8_t>(BreakClass::kNone);
  wider(&m->w.narrowest, column(*m) + m->word);
}

void put_glued(Measure* m, const unsigned char* bytes, size_t n) {
  const uint64_t columns = m->utf8 ? utf8_columns(bytes, n) : n;
  m->line += columns;
  m->word += columns;
  m->last_class = static_cast<uint8_t>(BreakClass::kNone);
  wider(&m->w.narrowest, column(*m) + m->word);
}

void put_pre_text(Measure* m, const unsigned char* bytes, size_t n) {
  m->line = columns_after(m->line, bytes, n, m->utf8);
  m->word = 0;
  wider(&m->w.narrowest, column(*m) + m->line);
}

void set_marker(Measure* m, const char*, size_t n) {
  end_line(m);
  m->marker = n;
}

void put_rule(Measure* m) {
  end_line(m);
  wider(&m->w.widest, kWebWidth);
}

void put_table(Measure* m, const Widths& inner) {
  end_line(m);
  wider(&m->w.widest, column(*m) + inner.widest);
  wider(&m->w.narrowest, column(*m) + inner.narrowest);
}

namespace {

// The columns of the longest stretch of UTF-8 text [p, p + n) that no
// space and no place between characters where a line may break
// (may_break_between) divides.
uint64_t longest_unbroken(const unsigned char* p, size_t n) {
  uint64_t longest = 0, stretch = 0;
  BreakClass last = BreakClass::kNone;  // of the last character that is not kAttach
  for (size_t i = 0; i < n;) {
    if (p[i] == ' ') {
      stretch = 0;
      last = BreakClass::kNone;
      ++i;
      continue;
    }
    const TextCharacter c = text_character(p + i, p + n);
    if (stretch != 0 && may_break_between(last, c.breaks)) stretch = 0;
    stretch += c.columns;
    if (c.breaks != BreakClass::kAttach) last = c.breaks;
    if (stretch > longest) longest = stretch;
    i += c.length;
  }
  return longest;
}

inline vec::Lanes looked_up_lanes(vec::Bytes v) { return vec::in_range(v, 0xCC, 0xFF); }
inline bool is_looked_up(unsigned char c) { return c >= 0xCC; }

}  // namespace

// Most of a table's text is measured here: the spaces are found 16 bytes
// at a time.
uint64_t longest_word(const unsigned char* p, size_t n, bool utf8) {
  uint64_t longest = 0;
  if (utf8) {
    // Characters from U+0300 up have columns of their own, and a line may
    // break between some of them; below, each byte but a continuation byte
    // is a column.
    if (find_first(p, n, looked_up_lanes, is_looked_up) < n) return longest_unbroken(p, n);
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
    for (uint32_t mask = vec::mask16(p + i, [](vec::Bytes v) { return vec::eq(v, ' '); }); mask != 0; mask &= mask - 1) {
      size_t at = i + vec::first_bit(mask);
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

WordEnds word_ends(const unsigned char* p, size_t n, bool utf8) {
  WordEnds e;
  if (utf8 && find_first(p, n, looked_up_lanes, is_looked_up) < n) {
    // Characters from U+0300 up: the words are read as longest_unbroken
    // reads them, a character at a time.
    uint64_t stretch = 0;
    BreakClass last = BreakClass::kNone;
    bool first_ended = false;
    for (size_t i = 0; i < n;) {
      if (p[i] == ' ') {
        first_ended = true;
        e.one_word = false;
        stretch = 0;
        last = BreakClass::kNone;
        ++i;
        continue;
      }
      const TextCharacter c = text_character(p + i, p + n);
      if (i == 0) e.first_class = static_cast<uint8_t>(c.breaks);
      if (stretch != 0 && may_break_between(last, c.breaks)) {
        first_ended = true;
        e.one_word = false;
        stretch = 0;
      }
      stretch += c.columns;
      if (!first_ended) e.first = stretch;
      if (c.breaks != BreakClass::kAttach) last = c.breaks;
      if (stretch > e.longest) e.longest = stretch;
      i += c.length;
    }
    e.last = stretch;
    e.last_class = static_cast<uint8_t>(last);
    return e;
  }
  // Otherwise every byte but a UTF-8 continuation byte is a column, and
  // only spaces part words.
  auto columns = [&](size_t from, size_t to) -> uint64_t {
    if (!utf8) return to - from;
    uint64_t k = 0;
    for (size_t i = from; i < to; ++i) k += !is_utf8_continuation(p[i]);
    return k;
  };
  const void* space = std::memchr(p, ' ', n);
  if (space == nullptr) {
    e.longest = e.first = e.last = columns(0, n);
    return e;
  }
  e.one_word = false;
  const size_t first_space = static_cast<size_t>(static_cast<const unsigned char*>(space) - p);
  size_t last_space = n - 1;
  while (p[last_space] != ' ') --last_space;
  e.first = columns(0, first_space);
  e.last = columns(last_space + 1, n);
  e.longest = longest_word(p, n, utf8);
  return e;
}
