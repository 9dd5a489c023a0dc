// The marker of a list item: a bullet that depends on how deep the list
// is, or the item's number in the list's style.
#ifndef ZEB_LAYOUT_LIST_MARKER_H_
#define ZEB_LAYOUT_LIST_MARKER_H_

#include <cstddef>
#include <cstdint>

// The longest marker: a number of 20 characters and its '.'.
constexpr size_t kLongestMarker = 24;

// The bullet of an unordered list inside `depth` other lists: "*", "o",
// then "+".
const char* bullet_marker(unsigned depth);

// The marker of item number `value` in an ordered list of type `type`: '1'
// decimal, 'a' and 'A' letters (a ... z, aa ...), 'i' and 'I' Roman
// numerals; then '.'. Values that letters or Roman numerals cannot show
// (below 1; past 3999 for Roman numerals) are shown in decimal. Writes to
// `out` (kLongestMarker bytes) and returns the length.
size_t number_marker(int64_t value, char type, char* out);

#endif  // ZEB_LAYOUT_LIST_MARKER_H_
