// A compile-time index for a constant table of short texts (16 bytes at
// most) that is searched by whole text, the first equal row winning: the
// break tags.
//
// A text is packed into two 64-bit words (byte i at bits 8 * (i % 8) of word
// i / 8, the bytes past its length zero). The compiler picks a multiplier
// under which no two different row texts hash to the same slot, so a search
// is one hash of the words and the length, and one compare of two words and
// a length: no walk over rows or bytes. The index is built from the table
// itself, so it can neither be missing nor disagree with the rows.
#ifndef ZEB_MARKUP_WORD_INDEX_H_
#define ZEB_MARKUP_WORD_INDEX_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The most bytes a text of the index may have.
constexpr size_t kWordIndexText = 16;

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
constexpr uint64_t word_key(uint64_t first, uint64_t second, size_t length) {
  return first + second * 0xC2B2AE3D27D4EB4Fu + length;
}

// The slot of a key: the top bits of a multiplicative hash. `slots` is a
// power of two.
constexpr size_t word_slot(uint64_t key, uint64_t multiplier, size_t slots) {
  return static_cast<size_t>((key * multiplier) >> (64 - std::countr_zero(slots)));
}

// An index over the first `count` rows of `table`, with Slots slots (a power
// of two). Row is any struct with a zero-terminated `text`.
template <typename Row, size_t Slots>
struct WordIndex {
  struct Slot {
    uint64_t first, second;  // the packed text
    unsigned char length;
    short row;               // -1: empty
  };
  size_t longest;            // no row text is longer
  uint64_t multiplier;
  Slot slot[Slots];

  // The number of the first row whose whole text is the `size` bytes at
  // `text`, or -1 when no row has that text. Reads 16 bytes at `text`
  // whatever `size` is; those past `size` do not matter.
  int find(const unsigned char* text, size_t size) const {
    if (size > longest) return -1;
    uint64_t first = text_word(text) & low_bytes(size);
    uint64_t second = size > 8 ? text_word(text + 8) & low_bytes(size - 8) : 0;
    const Slot& e = slot[word_slot(word_key(first, second, size), multiplier, Slots)];
    // An empty slot has row -1, whatever it is compared with.
    return e.first == first && e.second == second && e.length == size ? e.row : -1;
  }
};

// Candidate multipliers: odd, with their bits spread (a SplitMix64 step).
constexpr uint64_t word_multiplier(uint64_t n) {
  uint64_t z = n * 0x9E3779B97F4A7C15u + 0x9E3779B97F4A7C15u;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return (z ^ (z >> 31)) | 1;
}

template <size_t Slots, typename Row>
constexpr WordIndex<Row, Slots> make_word_index(const Row* table, size_t count) {
  static_assert(std::has_single_bit(Slots), "word index: slots must be a power of two");
  // Evaluated by the compiler: a table that does not fit stops the build.
  if (count > Slots) throw "word index: more rows than slots";
  uint64_t words[Slots][2] = {};
  size_t length[Slots] = {};
  size_t longest = 0;
  for (size_t r = 0; r < count; ++r) {
    size_t n = 0;
    for (; table[r].text[n]; ++n) {
      if (n == kWordIndexText) throw "word index: row text too long";
      words[r][n / 8] |= uint64_t{static_cast<unsigned char>(table[r].text[n])} << (8 * (n % 8));
    }
    length[r] = n;
    if (n > longest) longest = n;
  }
  // Two different texts with one key share a slot under every multiplier.
  for (size_t r = 0; r < count; ++r) {
    for (size_t q = 0; q < r; ++q) {
      bool same = words[q][0] == words[r][0] && words[q][1] == words[r][1] && length[q] == length[r];
      if (!same && word_key(words[q][0], words[q][1], length[q]) == word_key(words[r][0], words[r][1], length[r])) {
        throw "word index: two row texts share a key";
      }
    }
  }
  for (uint64_t attempt = 0; attempt < 10000; ++attempt) {
    WordIndex<Row, Slots> ix{};
    ix.longest = longest;
    ix.multiplier = word_multiplier(attempt);
    for (size_t s = 0; s < Slots; ++s) ix.slot[s].row = -1;
    bool clash = false;
    for (size_t r = 0; r < count && !clash; ++r) {
      auto& e = ix.slot[word_slot(word_key(words[r][0], words[r][1], length[r]), ix.multiplier, Slots)];
      if (e.row < 0) {
        e = {words[r][0], words[r][1], static_cast<unsigned char>(length[r]), static_cast<short>(r)};
      } else {
        // A later row with the same text is never the first equal row and
        // needs no slot; a different text needs another multiplier.
        clash = !(e.first == words[r][0] && e.second == words[r][1] && e.length == length[r]);
      }
    }
    if (!clash) return ix;
  }
  throw "word index: no multiplier keeps the rows apart";
}

#endif  // ZEB_MARKUP_WORD_INDEX_H_
