// The code page end to end: the locale that zeb runs under picks the tables
// of code page 850 or those of code page 437.
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zeb_process.h"

namespace {

const std::string kZeb = ZEB_BINARY;

// References whose bytes differ between the two code pages ("&copy;",
// "&frac34;", "&cent;", "&#166;"), and one that is the same in both
// ("&brvbar;", although "&#166;" is the same sign).
const std::string kPage = "&copy; &frac34; &cent; &#166; &brvbar;";
const std::string kCp850Text = "\xB8 \xF3 \xBD \xDD |\r\n";
// 437: "&copy;" is a space and "&frac34;" has no row, so it stays text.
const std::string kCp437Text = "  &frac34; \x9B | |\r\n";

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  for (const char* dir : {"/usr/bin", "/usr/sbin", "/bin", "/sbin"}) {
    std::string candidate = std::string(dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string convert(const TempDir& tmp, const std::vector<std::string>& env) {
  write_file(tmp.path("page.html"), kPage);
  std::filesystem::remove(tmp.path("page.txt"));
  ZebRun run = run_program(kZeb, {"page.html", "page.txt"}, tmp.dir, "", env);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
  return read_file(tmp.path("page.txt"));
}

TEST(CodePage, Cp437TablesUnlessTheLocaleIsCp850) {
  TempDir tmp;
  // A charset that is not 850, a UTF-8 one, and a locale that cannot be
  // loaded although its name says IBM850: all give the 437 tables.
  for (const char* locale : {"LC_ALL=C", "LC_ALL=C.UTF-8", "LC_ALL=zz_ZZ.IBM850"}) {
    EXPECT_EQ(convert(tmp, {locale}), kCp437Text) << locale;
  }
}

TEST(CodePage, Cp850TablesUnderACp850Locale) {
  const std::string localedef = find_program("localedef");
  if (localedef.empty()) GTEST_SKIP() << "localedef is not installed: no CP850 locale can be built";
  TempDir locales;
  // The locale files are in the byte order of the C library that loads them,
  // which is zeb's, not necessarily localedef's (a cross build under qemu).
  // localedef may warn and exit non-zero and still write the locale, so the
  // locale folder is what counts.
  const char* byte_order = std::endian::native == std::endian::big ? "--big-endian" : "--little-endian";
  ZebRun built = run_program(localedef, {byte_order, "-i", "en_US", "-f", "IBM850", locales.path("en_US.IBM850")},
                             locales.dir);
  ASSERT_TRUE(file_exists(locales.path("en_US.IBM850/LC_CTYPE")))
      << "localedef did not build en_US.IBM850 (status " << built.status << "):\n" << built.output;

  TempDir tmp;
  const std::string locpath = "LOCPATH=" + locales.dir;
  EXPECT_EQ(convert(tmp, {locpath, "LC_ALL=en_US.IBM850"}), kCp850Text);
  // The same page under a locale that is not 850 still gives the 437 bytes,
  // so the difference above comes from the locale alone.
  EXPECT_EQ(convert(tmp, {locpath, "LC_ALL=C"}), kCp437Text);
}

}  // namespace
