// The active code page of the console the text is meant for.
#ifndef ZEB_ENTITIES_CODE_PAGE_H_
#define ZEB_ENTITIES_CODE_PAGE_H_

#include <cstdint>

// On Windows: the console output code page, or the OEM code page when there
// is no console. Elsewhere: the charset of the locale that the environment
// names for LC_CTYPE (setlocale(LC_CTYPE, "") and nl_langinfo(CODESET); the
// caller's LC_CTYPE is restored afterwards); a charset named CPnnn, IBMnnn
// or IBM-nnn, in any case, gives nnn. 437 when it cannot tell.
uint32_t query_code_page();

// The charset-name rule on its own: nnn for "CPnnn", "IBMnnn", "IBM-nnn"
// (any case), else 437.
uint32_t code_page_from_charset(const char* charset);

#endif  // ZEB_ENTITIES_CODE_PAGE_H_
