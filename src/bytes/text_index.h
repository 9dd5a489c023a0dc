// A compile-time index for the constant tables of (text, byte) rows that are
// searched by whole text, the first equal row winning: the break tags and
// the entity tables.
//
// A text of up to 16 bytes is packed into two 64-bit words (byte i at bits
// 8 * (i % 8) of word i / 8, the bytes past its length zero), so that rows
// are compared two words and a length at a time, never byte by byte. The
// rows are put in groups by a multiplicative hash of those words; each group
// keeps its rows in table order, so the first equal row of a group is the
// first equal row of the table. The compiler picks, among a fixed list of
// multipliers, the one that leaves the largest group smallest; for the break
// tags every group then holds one row at most. The index is built from the
// table itself, so it can neither be missing nor disagree with the rows.
#ifndef ZEB_BYTES_TEXT_INDEX_H_
#define ZEB_BYTES_TEXT_INDEX_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "bytes/ascii.h"
#include "bytes/padded_bytes.h"

// The most bytes a row text may have. find() reads the first 8 bytes of a
// text, and the next 8 too when it is longer than 8.
constexpr size_t kIndexedText = 16;

// The eight bytes at `bytes` as a word, byte i at bits 8 * i, whatever the
// byte order of the machine.
inline uint64_t text_word(const unsigned char* bytes) {
  uint64_t w;
  std::memcpy(&w, bytes, 8);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// A mask of the low `n` bytes of a word, n from 0 to 8.
constexpr uint64_t low_bytes(size_t n) { return n >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1; }

// What a text is hashed by: both words and the length.
constexpr uint64_t text_key(uint64_t first, uint64_t second, size_t length) {
  return first + second * 0xC2B2AE3D27D4EB4Fu + length;
}

// The group of a key: the top `bits` bits of a multiplicative hash (no bits:
// one group).
constexpr size_t text_group(uint64_t key, uint64_t multiplier, int bits) {
  return bits == 0 ? 0 : static_cast<size_t>((key * multiplier) >> (64 - bits));
}

// An index over the first `count` rows of `table`, for tables of at most
// Capacity rows, with Groups groups (a power of two). Row is any struct with
// a zero-terminated `text`.
template <typename Row, size_t Capacity, size_t Groups>
struct TextIndex {
  struct Entry {
    uint64_t first, second;  // the packed text
    unsigned char length;
    unsigned short row;
  };
  static constexpr int kGroupBits = std::countr_zero(Groups);

  const Row* table;
  size_t longest;                    // no row text is longer
  uint32_t lengths;                  // bit n set when some row text has n bytes
  uint64_t multiplier;
  unsigned short start[Groups + 1];  // entries of group g: entry[start[g], start[g + 1])
  Entry entry[Capacity];

  // The number of the first row whose whole text is `text`, or -1 when no
  // row has that text. Reads 8 bytes from its start, or 16 when it is longer
  // than 8, whatever its size; those past its end do not matter.
  int find(PaddedBytes text) const { return find_words(text.begin(), text.size(), false); }

  // The same for the text upper-cased ('a' to 'z' only), without a copy of
  // it: the rows hold upper-case texts, the text may be in any case.
  int find_upper(PaddedBytes text) const { return find_words(text.begin(), text.size(), true); }

 private:
  static_assert(kIndexedText <= kReadSlack);

  int find_words(const unsigned char* text, size_t size, bool upper) const {
    // Most texts looked up have a length no row has: they end here.
    if (size > longest || (lengths >> size & 1) == 0) return -1;
    uint64_t first = text_word(text) & low_bytes(size);
    uint64_t second = size > 8 ? text_word(text + 8) & low_bytes(size - 8) : 0;
    if (upper) {
      first = upper_ascii_word(first);
      second = upper_ascii_word(second);
    }
    size_t g = text_group(text_key(first, second, size), multiplier, kGroupBits);
    for (size_t k = start[g]; k < start[g + 1]; ++k) {
      const Entry& e = entry[k];
      if (e.first == first && e.second == second && e.length == size) return e.row;
    }
    return -1;
  }
};

// Candidate multipliers: odd, with their bits spread (a SplitMix64 step).
constexpr uint64_t text_multiplier(uint64_t n) {
  uint64_t z = n * 0x9E3779B97F4A7C15u + 0x9E3779B97F4A7C15u;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return (z ^ (z >> 31)) | 1;
}

// How many rows the compiler hashes in all while it looks for a multiplier:
// the tries for a table are this divided by its rows, so that building an
// index stays within what compilers allow a constant expression to cost.
constexpr size_t kMultiplierWork = 16384;

template <size_t Capacity, size_t Groups, typename Row>
constexpr TextIndex<Row, Capacity, Groups> make_text_index(const Row* table, size_t count) {
  static_assert(std::has_single_bit(Groups), "text index: groups must be a power of two");
  using Index = TextIndex<Row, Capacity, Groups>;
  // Evaluated by the compiler: a table that does not fit stops the build.
  if (count > Capacity) throw "text index: more rows than its capacity";
  Index ix{};
  ix.table = table;
  uint64_t key[Capacity] = {};
  uint64_t words[Capacity][2] = {};
  size_t length[Capacity] = {};
  for (size_t r = 0; r < count; ++r) {
    size_t n = 0;
    for (; table[r].text[n]; ++n) {
      if (n == kIndexedText) throw "text index: row text too long";
      words[r][n / 8] |= uint64_t{static_cast<unsigned char>(table[r].text[n])} << (8 * (n % 8));
    }
    length[r] = n;
    key[r] = text_key(words[r][0], words[r][1], n);
    if (n > ix.longest) ix.longest = n;
    ix.lengths |= uint32_t{1} << n;
  }
  // The multiplier that leaves the largest group smallest (rows that repeat
  // a text count here too: they share their group whatever the multiplier).
  size_t tries = count > 0 ? kMultiplierWork / count : 1;
  size_t best_largest = count + 1;
  for (uint64_t attempt = 0; attempt < tries && best_largest > 1; ++attempt) {
    uint64_t multiplier = text_multiplier(attempt);
    size_t in_group[Groups] = {};
    size_t largest = 0;
    for (size_t r = 0; r < count; ++r) {
      size_t g = text_group(key[r], multiplier, Index::kGroupBits);
      if (++in_group[g] > largest) largest = in_group[g];
    }
    if (largest < best_largest) {
      best_largest = largest;
      ix.multiplier = multiplier;
    }
  }
  // Each group holds its rows in table order, so that its first equal row
  // is the first equal row of the table.
  size_t fill[Groups + 1] = {};
  for (size_t r = 0; r < count; ++r) ++fill[text_group(key[r], ix.multiplier, Index::kGroupBits) + 1];
  for (size_t g = 0; g < Groups; ++g) fill[g + 1] += fill[g];
  for (size_t g = 0; g <= Groups; ++g) ix.start[g] = static_cast<unsigned short>(fill[g]);
  for (size_t r = 0; r < count; ++r) {
    size_t g = text_group(key[r], ix.multiplier, Index::kGroupBits);
    ix.entry[fill[g]++] = {words[r][0], words[r][1], static_cast<unsigned char>(length[r]),
                           static_cast<unsigned short>(r)};
  }
  return ix;
}

// The shapes of a table's names, for refusing most texts that are no row
// before they are hashed: by whether the name follows "</" (a row text may
// begin with '<' and then '/' before its name) and by the name's first byte
// as it stands, the lengths that a whole row text has.
struct NameShapes {
  uint32_t lengths[2][256];  // bit n: some row text of n bytes (31: 31 or more)

  // Whether a row may be a text of n bytes whose name begins with `first`,
  // after "</" when `end_tag`. Texts of 31 bytes or more are all asked
  // about bit 31, which no row sets.
  constexpr bool may_be(bool end_tag, unsigned char first, size_t n) const {
    return (lengths[end_tag][first] >> (n < 31 ? n : 31) & 1) != 0;
  }
};

// The shapes of the first `count` rows of `table`. Row is any struct with a
// zero-terminated `text`: an optional '<', an optional '/', then a name
// that begins with a letter, in upper or lower case; the other case of that
// letter is taken as well.
template <typename Row>
constexpr NameShapes make_name_shapes(const Row* table, size_t count) {
  NameShapes shapes{};
  for (size_t r = 0; r < count; ++r) {
    const char* t = table[r].text;
    size_t at = t[0] == '<' ? 1 : 0;
    bool end_tag = t[at] == '/';
    if (end_tag) ++at;
    auto first = static_cast<unsigned char>(t[at]);
    size_t n = std::string_view(t).size();
    // Evaluated by the compiler: a row of another shape stops the build.
    if (!is_letter(first)) throw "name shapes: a row's name does not begin with a letter";
    if (n >= 31) throw "name shapes: a row too long for the length masks";
    shapes.lengths[end_tag][upper_ascii(first)] |= uint32_t{1} << n;
    shapes.lengths[end_tag][lower_ascii(first)] |= uint32_t{1} << n;
  }
  return shapes;
}

#endif  // ZEB_BYTES_TEXT_INDEX_H_
