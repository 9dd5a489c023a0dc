/*
 * Turns list depth or item number into marker text; number_marker picks letters, Roman numerals or
 * decimal, each writing at the start of the caller's buffer and returning a length, with no
 * terminating NUL.
 */
#include "layout/list_marker.h"

#include <cstring>

const char* bullet_marker(unsigned depth) { return depth == 0 ? "*" : depth == 1 ? "o" : "+"; }

namespace {

size_t decimal(int64_t value, char* out) {
  char digits[24];
  size_t n = 0;
  // Negated as unsigned, since the lowest int64_t has no positive counterpart.
  uint64_t v = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do digits[n++] = static_cast<char>('0' + v % 10);
  while ((v /= 10) != 0);
  size_t len = 0;
  if (value < 0) out[len++] = '-';
  while (n > 0) out[len++] = digits[--n];
  return len;
}

// a ... z, aa ... az, ba ...: base 26 without a zero digit.
size_t letters(int64_t value, char first, char* out) {
  char rev[16];
  size_t n = 0;
  // Taking 1 off before each division leaves no zero digit: 28 gives 'b', then v = 1 gives 'a',
  // reversed to "ab".
  for (uint64_t v = static_cast<uint64_t>(value); v > 0; v = (v - 1) / 26) rev[n++] = static_cast<char>(first + (v - 1) % 26);
  for (size_t i = 0; i < n; ++i) out[i] = rev[n - 1 - i];
  return n;
}

size_t roman(int64_t value, bool upper, char* out) {
  static constexpr struct {
    int value;
    const char* text;
  } kSteps[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  size_t n = 0;
  // Largest step first, with the subtractive pairs as steps: 1994 gives m, cm, xc, iv.
  for (const auto& step : kSteps)
    for (; value >= step.value; value -= step.value)
      for (const char* t = step.text; *t; ++t) out[n++] = upper ? static_cast<char>(*t - 'a' + 'A') : *t;
  return n;
}

}  // namespace

size_t number_marker(int64_t value, char type, char* out) {
  size_t n;
  if ((type == 'a' || type == 'A') && value >= 1) n = letters(value, type, out);
  else if ((type == 'i' || type == 'I') && value >= 1 && value <= 3999) n = roman(value, type == 'I', out);
  else n = decimal(value, out);
  out[n++] = '.';
  return n;
}
