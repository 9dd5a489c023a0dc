// The break-tag table: the bare tags that leave a line break (or a space) in
// the text when they are removed.
#ifndef ZEB_MARKUP_BREAK_TAGS_H_
#define ZEB_MARKUP_BREAK_TAGS_H_

#include <array>
#include <cstddef>

struct BreakTag {
  const char* text;  // upper-case tag text without its '>', zero-terminated
  int byte;          // the byte written for the tag; 0 only in the final row
};

// 23 rows searched in order, then a final row whose byte is 0; that row ends
// the table and is never compared. Rows 0 and 1 (paragraph start and end)
// write CR and LF after their byte. Row 22 holds lower-case letters and so
// never equals an upper-cased tag.
inline constexpr BreakTag break_tags[] = {
    {"<P", '\n'},     {"</P", '\n'},   {"<HR", '\n'},         {"<BR", '\n'},
    {"<LH", '\n'},    {"<LI", '\n'},   {"<DT", '\n'},         {"<DD", '\n'},
    {"<TD", '\n'},    {"<TR", '\n'},   {"<UL", '\n'},         {"</TD", '\n'},
    {"</TR", ' '},    {"</H1", '\n'},  {"</H2", '\n'},        {"</H3", '\n'},
    {"</H4", '\n'},   {"</H5", '\n'},  {"</H6", '\n'},        {"</UL", '\n'},
    {"<PRE", '\n'},   {"</PRE", '\n'}, {"<FONT colo", ' '},   {"", 0},
};

// Rows below this index write CR, LF after their byte.
constexpr int kParagraphRows = 2;

constexpr size_t kBreakTagRows = sizeof break_tags / sizeof break_tags[0];

constexpr std::array<size_t, kBreakTagRows> break_tag_lengths() {
  std::array<size_t, kBreakTagRows> lengths{};
  for (size_t i = 0; i < kBreakTagRows; ++i)
    while (break_tags[i].text[lengths[i]]) ++lengths[i];
  return lengths;
}

// The length of each row's text, so that a comparison can start with it.
inline constexpr std::array<size_t, kBreakTagRows> kBreakTagLengths = break_tag_lengths();

constexpr size_t longest_break_tag() {
  size_t longest = 0;
  for (size_t n : kBreakTagLengths)
    if (n > longest) longest = n;
  return longest;
}

// A tag with more stored bytes than this equals no row.
constexpr size_t kLongestBreakTag = longest_break_tag();

// Rows 1 and up grouped by their length and last byte, each group in table
// order. A tag needs comparing only with the rows of its own group, and as
// no two rows have the same text, the first equal row of the group is the
// first equal row of the table.
constexpr size_t kBreakTagGroups = 32;

constexpr size_t break_tag_group(size_t length, unsigned char last) {
  return (length * 5 + last) % kBreakTagGroups;
}

struct BreakTagIndex {
  unsigned char first[kBreakTagGroups + 1];  // group g: rows[first[g], first[g+1])
  unsigned char rows[kBreakTagRows];
};

constexpr BreakTagIndex make_break_tag_index() {
  BreakTagIndex ix{};
  size_t count[kBreakTagGroups] = {};
  auto group_of_row = [](size_t i) {
    return break_tag_group(kBreakTagLengths[i],
                           static_cast<unsigned char>(break_tags[i].text[kBreakTagLengths[i] - 1]));
  };
  for (size_t i = 1; break_tags[i].byte != 0; ++i) ++count[group_of_row(i)];
  for (size_t g = 0; g < kBreakTagGroups; ++g) ix.first[g + 1] = static_cast<unsigned char>(ix.first[g] + count[g]);
  size_t fill[kBreakTagGroups] = {};
  for (size_t g = 0; g < kBreakTagGroups; ++g) fill[g] = ix.first[g];
  for (size_t i = 1; break_tags[i].byte != 0; ++i) ix.rows[fill[group_of_row(i)]++] = static_cast<unsigned char>(i);
  return ix;
}

inline constexpr BreakTagIndex kBreakTagIndex = make_break_tag_index();

#endif  // ZEB_MARKUP_BREAK_TAGS_H_
