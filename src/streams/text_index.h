// A compile-time index for the constant tables of (text, byte) rows that are
// searched by whole text, the first equal row winning: the entity tables.
//
// The rows are grouped by the length and the last byte of their text, and
// each group keeps its rows in table order. A text needs comparing only with
// the rows of its own group, and the first equal row there is the first
// equal row of the table. The index is built by the compiler from the table
// itself, so it can neither be missing nor disagree with the rows.
#ifndef ZEB_STREAMS_TEXT_INDEX_H_
#define ZEB_STREAMS_TEXT_INDEX_H_

#include <cstddef>

constexpr size_t text_group(size_t length, unsigned char last, size_t groups) {
  return (length * 7 + last) % groups;
}

// An index over the first `count` rows of `table`, for tables of at most
// Capacity rows, with Groups groups. Row is any struct with a zero-terminated
// `text`.
template <typename Row, size_t Capacity, size_t Groups>
struct TextIndex {
  const Row* table;
  size_t longest;                      // no row text is longer
  unsigned char length[Capacity];      // of each row's text
  unsigned short first[Groups + 1];    // rows of group g: row[first[g], first[g + 1])
  unsigned short row[Capacity];

  // The number of the first row whose whole text is the `size` bytes at
  // `text`, or -1 when no row has that text.
  int find(const unsigned char* text, size_t size) const {
    if (size > longest) return -1;
    size_t g = text_group(size, size ? text[size - 1] : 0, Groups);
    for (size_t k = first[g]; k < first[g + 1]; ++k) {
      size_t r = row[k];
      if (length[r] != size) continue;
      const char* row_text = table[r].text;
      size_t i = 0;
      while (i < size && static_cast<unsigned char>(row_text[i]) == text[i]) ++i;
      if (i == size) return static_cast<int>(r);
    }
    return -1;
  }
};

template <size_t Capacity, size_t Groups, typename Row>
constexpr TextIndex<Row, Capacity, Groups> make_text_index(const Row* table, size_t count) {
  // Evaluated by the compiler: a table that does not fit stops the build.
  if (count > Capacity) throw "text index: more rows than its capacity";
  TextIndex<Row, Capacity, Groups> ix{};
  ix.table = table;
  size_t group[Capacity] = {};
  size_t in_group[Groups] = {};
  for (size_t r = 0; r < count; ++r) {
    size_t n = 0;
    while (table[r].text[n]) ++n;
    if (n > 255) throw "text index: row text too long";
    ix.length[r] = static_cast<unsigned char>(n);
    if (n > ix.longest) ix.longest = n;
    group[r] = text_group(n, n ? static_cast<unsigned char>(table[r].text[n - 1]) : 0, Groups);
    ++in_group[group[r]];
  }
  for (size_t g = 0; g < Groups; ++g) ix.first[g + 1] = static_cast<unsigned short>(ix.first[g] + in_group[g]);
  size_t fill[Groups] = {};
  for (size_t g = 0; g < Groups; ++g) fill[g] = ix.first[g];
  for (size_t r = 0; r < count; ++r) ix.row[fill[group[r]]++] = static_cast<unsigned short>(r);
  return ix;
}

#endif  // ZEB_STREAMS_TEXT_INDEX_H_
