// Character references as browsers read them.
#include "entities/web_reference.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <string_view>

#include "bytes/ascii.h"
#include "codepages/unicode.h"
#include "codepages/windows_1252.h"

namespace {

struct HtmlName {
  std::string_view name;  // as it follows '&', with its ';' if the form has one
  uint32_t first;
  uint32_t second;        // 0: the name stands for one code point
};

constexpr HtmlName kNames[] = {
#include "entities/html_names.inc"
};

constexpr bool is_name_start(char c) { return is_letter(static_cast<unsigned char>(c)); }
constexpr bool is_name_byte(char c) { return is_letter_or_digit(static_cast<unsigned char>(c)); }

// The search below relies on the shape of the rows: unique (checked as
// sorted), each a letter, then letters and digits, then perhaps a ';'. Checked when the
// table is compiled, so a data file written by hand cannot break it quietly.
constexpr bool rows_are_well_formed() {
  for (size_t i = 0; i < std::size(kNames); ++i) {
    std::string_view n = kNames[i].name;
    if (n.empty() || !is_name_start(n[0])) return false;
    for (size_t j = 1; j < n.size(); ++j) {
      if (!is_name_byte(n[j]) && !(n[j] == ';' && j + 1 == n.size())) return false;
    }
    if (i > 0 && !(kNames[i - 1].name < n)) return false;
    if (kNames[i].first == 0) return false;
  }
  return true;
}
static_assert(rows_are_well_formed());

// The longest letters-and-digits part of any name, and of any name taken
// without ';': no match can be longer, so no more of the input is read.
constexpr size_t longest_stem(bool bare_only) {
  size_t longest = 0;
  for (const HtmlName& row : kNames) {
    bool bare = row.name.back() != ';';
    if (bare_only && !bare) continue;
    size_t stem = row.name.size() - (bare ? 0 : 1);
    longest = std::max(longest, stem);
  }
  return longest;
}
constexpr size_t kLongestStem = longest_stem(false);
constexpr size_t kLongestBareStem = longest_stem(true);

// The rows are found through a hash index built by the compiler: open
// addressing over a power-of-two number of slots, about twice the rows, each
// slot holding a row number plus one (0: empty). A lookup hashes the text
// once and compares whole names only where the hash leads.
constexpr uint32_t name_hash(const char* text, size_t size) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<unsigned char>(text[i])) * 16777619u;
  return h;
}

constexpr size_t kSlotBits = std::bit_width(std::size(kNames)) + 1;
constexpr size_t kSlots = size_t{1} << kSlotBits;

constexpr size_t first_slot(uint32_t hash) { return (hash * 0x9E3779B1u) >> (32 - kSlotBits); }

struct NameIndex {
  uint16_t slot[kSlots];
};
static_assert(std::size(kNames) < 0xFFFF);

constexpr NameIndex build_index() {
  NameIndex index{};
  for (size_t row = 0; row < std::size(kNames); ++row) {
    std::string_view n = kNames[row].name;
    size_t s = first_slot(name_hash(n.data(), n.size()));
    while (index.slot[s] != 0) s = (s + 1) & (kSlots - 1);
    index.slot[s] = static_cast<uint16_t>(row + 1);
  }
  return index;
}
constexpr NameIndex kIndex = build_index();

const HtmlName* find_name(const unsigned char* text, size_t size) {
  const char* key = reinterpret_cast<const char*>(text);
  for (size_t s = first_slot(name_hash(key, size));; s = (s + 1) & (kSlots - 1)) {
    uint16_t entry = kIndex.slot[s];
    if (entry == 0) return nullptr;
    const HtmlName& row = kNames[entry - 1];
    if (row.name.size() == size && std::memcmp(row.name.data(), key, size) == 0) return &row;
  }
}

constexpr uint32_t kPastUnicode = 0x110000;

int digit_value(unsigned char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  unsigned char lower = c | 0x20;
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

WebReference read_number(const unsigned char* amp, const unsigned char* end) {
  const unsigned char* p = amp + 2;  // past "&#"
  bool hex = p < end && (*p == 'x' || *p == 'X');
  if (hex) ++p;
  const unsigned char* digits = p;
  uint32_t base = hex ? 16 : 10;
  uint32_t value = 0;
  for (int d; p < end && (d = digit_value(*p, hex)) >= 0; ++p) {
    // Once past U+10FFFF the value only has to stay past it.
    value = std::min(value * base + static_cast<uint32_t>(d), kPastUnicode);
  }
  if (p == digits) return {};
  if (p < end && *p == ';') ++p;

  uint32_t code_point = value;
  if (value == 0 || value >= kPastUnicode || (value >= 0xD800 && value <= 0xDFFF)) {
    code_point = kReplacementCharacter;
  } else if (value >= 0x80 && value <= 0x9F) {
    // windows-1252's sign, or the value itself where it has none.
    code_point = windows_1252_code_point(static_cast<unsigned char>(value));
  }
  return {static_cast<size_t>(p - amp), {code_point, 0}, 1};
}

WebReference found(const HtmlName& row, size_t length) {
  return {length, {row.first, row.second}, row.second != 0 ? size_t{2} : size_t{1}};
}

}  // namespace

WebReference read_web_reference(const unsigned char* amp, const unsigned char* end, bool in_attribute) {
  const unsigned char* at = amp + 1;
  if (at >= end) return {};
  if (*at == '#') return read_number(amp, end);

  // The letters and digits after '&', as far as any name reaches: a longer
  // stem is cut where a letter or digit, never ';', follows.
  size_t limit = std::min(static_cast<size_t>(end - at), kLongestStem);
  size_t stem = 0;
  while (stem < limit && is_letter_or_digit(at[stem])) ++stem;
  if (stem == 0) return {};

  // A form with ';' takes the whole stem and its ';', longer than any form
  // without ';' can be.
  if (at + stem < end && at[stem] == ';') {
    if (const HtmlName* row = find_name(at, stem + 1)) return found(*row, stem + 2);
  }
  for (size_t size = std::min(stem, kLongestBareStem); size > 0; --size) {
    const HtmlName* row = find_name(at, size);
    if (row == nullptr) continue;
    if (in_attribute && at + size < end && (at[size] == '=' || is_letter_or_digit(at[size]))) return {};
    return found(*row, size + 1);
  }
  return {};
}
