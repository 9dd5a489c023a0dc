/*
 * Finds the number of the console's code page, from the system on Windows and elsewhere from the
 * charset name of the environment's locale, which query_code_page hands to code_page_from_charset.
 * Each failure on the way gives 437.
 */
#include "entities/code_page.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>

#include <clocale>
#endif

#include "bytes/ascii.h"
#include "bytes/memory.h"

uint32_t code_page_from_charset(const char* charset) {
  if (!charset) return 437;
  auto starts_with_nocase = [charset](const char* upper_prefix) {
    return equals_upper(reinterpret_cast<const unsigned char*>(charset), upper_prefix, std::strlen(upper_prefix));
  };
  const char* digits;
  // "IBM-" must be tried before "IBM", which would match "IBM-850" too and leave "-850", whose '-'
  // is no digit.
  if (starts_with_nocase("IBM-")) digits = charset + 4;
  else if (starts_with_nocase("IBM")) digits = charset + 3;
  else if (starts_with_nocase("CP")) digits = charset + 2;
  else return 437;
  // All the rest must be digits, and few enough to fit.
  uint32_t value = 0;
  int count = 0;
  for (const char* p = digits; *p; ++p, ++count) {
    // Nine digits make at most 999999999, which fits in 32 bits; a tenth character gives 437.
    if (*p < '0' || *p > '9' || count == 9) return 437;
    value = value * 10 + static_cast<uint32_t>(*p - '0');
  }
  return count > 0 ? value : 437;
}

uint32_t query_code_page() {
#ifdef _WIN32
  UINT cp = GetConsoleOutputCP();
  if (cp == 0) cp = GetOEMCP();
  return cp != 0 ? static_cast<uint32_t>(cp) : 437;
#else
  // newlocale would spare switching the caller's LC_CTYPE, but glibc's
  // leaks memory when LOCPATH is set.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  if (!current) return 437;
  // Copied because the next setlocale call may overwrite the string that this one returned.
  size_t length = std::strlen(current);
  char* saved = static_cast<char*>(memory_allocate(length + 1));
  if (!saved) return 437;
  std::memcpy(saved, current, length + 1);
  uint32_t cp = 437;
  if (std::setlocale(LC_CTYPE, "")) cp = code_page_from_charset(nl_langinfo(CODESET));
  std::setlocale(LC_CTYPE, saved);
  memory_free(saved);
  return cp;
#endif
}
