/*
 * Checks that charset names give code page numbers, with 437 for names that do not fit, and that
 * query_code_page leaves LC_CTYPE unchanged.
 */
#include "entities/code_page.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(CodePageFromCharset, NamesAndResults) {
  struct Case {
    const char* charset;
    uint32_t code_page;
  };
  // One hyphen may follow IBM but none CP, and digits must run to the end: "CP0850" gives 850,
  // "CP-850" gives 437.
  const Case cases[] = {
      {"IBM850", 850},       {"ibm-850", 850},      {"IBM-850", 850},     {"CP437", 437},
      {"cp850", 850},        {"Cp852", 852},        {"IBM-", 437},        {"IBM", 437},
      {"CP", 437},           {"IBM850x", 437},      {"CP0850", 850},      {"CP-850", 437},
      {"IBM--850", 437},     {"UTF-8", 437},        {"ISO-8859-1", 437},  {"xCP850", 437},
      {"CP123456789", 123456789},                   {"CP1234567890", 437},  // ten digits
      {"", 437},             {nullptr, 437},
  };
  for (const Case& c : cases)
    EXPECT_EQ(code_page_from_charset(c.charset), c.code_page) << (c.charset ? c.charset : "(null)");
}

#ifndef _WIN32
TEST(QueryCodePage, LeavesTheProcessLocaleAsItWas) {
  const char* before = std::setlocale(LC_CTYPE, "C.UTF-8");
  if (!before) GTEST_SKIP() << "no C.UTF-8 locale";
  // Copied because later setlocale calls may overwrite the returned string.
  std::string set = before;
  query_code_page();
  EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), set);
  // Later tests in this process start from "C" again.
  std::setlocale(LC_CTYPE, "C");
}
#endif

}  // namespace
