// Faults at the edges of a run, on the built binary: running out of memory
// while the output files are opened, a start with the standard descriptors
// closed, and the memory a large page needs.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zeb_process.h"

namespace {

const std::string kZeb = ZEB_BINARY;
const std::string kPage = "<p>Hello &amp; <a href=\"x.html\">bye</a>";
const std::string kText = "Hello & bye\r\n";
const std::string kLinks = "<a href=\"x.html\">\r\n";

// Out-of-memory runs preload the allocation shim, which neither the
// sanitizers' allocator nor a statically linked zeb takes.
#if defined(ZEB_SANITIZED)
#define SKIP_WITHOUT_ALLOCATION_SHIM() GTEST_SKIP() << "the sanitizers' allocator cannot be preloaded over"
#elif defined(ZEB_STATIC_BINARY)
#define SKIP_WITHOUT_ALLOCATION_SHIM() GTEST_SKIP() << "a statically linked zeb takes no preloaded library"
#else
#define SKIP_WITHOUT_ALLOCATION_SHIM() static_cast<void>(0)
#endif

TEST(OutOfMemory, AFailedOpenNeverEmptiesAnOutputFile) {
  SKIP_WITHOUT_ALLOCATION_SHIM();
  TempDir tmp;
  write_file(tmp.path("page.html"), kPage);
  const std::string preload = std::string("LD_PRELOAD=") + ZEB_ALLOC_SHIM;
  const std::vector<std::string> args = {"page.html", "out.txt", "links.txt"};
  ZebRun counted = run_program(kZeb, args, tmp.dir, "", {preload, "ZEB_COUNT_ALLOCATIONS=count"});
  ASSERT_EQ(counted.status, 0);
  ASSERT_EQ(read_file(tmp.path("out.txt")), kText);
  const unsigned long allocations = std::stoul("0" + read_file(tmp.path("count")));
  ASSERT_GT(allocations, 0u) << "the allocation shim was not loaded";

  bool file2_refused = false, file3_refused = false;
  for (unsigned long n = 1; n <= allocations; ++n) {
    write_file(tmp.path("out.txt"), "old text");
    write_file(tmp.path("links.txt"), "old links");
    ZebRun run = run_program(kZeb, args, tmp.dir, "", {preload, "ZEB_FAIL_ALLOCATION=" + std::to_string(n)});
    const std::string at = "allocation " + std::to_string(n) + ", output \"" + run.output + "\"";
    const std::string file2 = read_file(tmp.path("out.txt"));
    const std::string file3 = read_file(tmp.path("links.txt"));
    if (run.output == "\r\n out.txt could not be created") {
      file2_refused = true;
      EXPECT_EQ(file2, "old text") << at;
      EXPECT_EQ(file3, "old links") << at;
    } else if (run.output == "\r\n links.txt could not be created") {
      file3_refused = true;
      EXPECT_EQ(file2, "") << at;
      EXPECT_EQ(file3, "old links") << at;
    } else if (run.output.empty()) {
      // An allocation that the run could do without.
      EXPECT_EQ(run.status, 0) << at;
      EXPECT_EQ(file2, kText) << at;
      EXPECT_EQ(file3, kLinks) << at;
      continue;
    }
    // Every other failure is one message and status 1, never a crash.
    EXPECT_EQ(run.status, 1) << at;
    EXPECT_EQ(run.output.rfind("\r\n ", 0), 0u) << at;
  }
  EXPECT_TRUE(file2_refused) << "no run failed to open file2";
  EXPECT_TRUE(file3_refused) << "no run failed to open file3";
}

// Under --web the page is read into a document (its tokens, elements and
// text), and a table's cells are listed from it and laid out with memory of
// their own (the grid's cells, the lines of each cell, the grids kept for
// the tables inside cells): whichever allocation fails, the run gives the
// whole text or a message and status 1, never a shorter text reported as
// written.
TEST(OutOfMemory, AWebTableNeverLosesTextUnreported) {
  SKIP_WITHOUT_ALLOCATION_SHIM();
  TempDir tmp;
  write_file(tmp.path("page.html"),
             "<p>Before</p><table><caption>Sizes</caption><tr><th>Length<th>Signed"
             "<tr><td>8-bit<td><table><tr><td>i8<td>x&nbsp;y</table><tr><td colspan=2>a<br>b</table>"
             "<table><tr><td>one<tr><td>two</table><ol reversed><li>c<li>d</ol>");
  const std::string preload = std::string("LD_PRELOAD=") + ZEB_ALLOC_SHIM;
  const std::vector<std::string> args = {"--web", "page.html", "out.txt"};
  ZebRun counted = run_program(kZeb, args, tmp.dir, "", {preload, "ZEB_COUNT_ALLOCATIONS=count"});
  ASSERT_EQ(counted.status, 0);
  const std::string text = read_file(tmp.path("out.txt"));
  ASSERT_NE(text.find("i8  x y"), std::string::npos) << text;
  const unsigned long allocations = std::stoul("0" + read_file(tmp.path("count")));
  ASSERT_GT(allocations, 0u) << "the allocation shim was not loaded";

  unsigned long failed_runs = 0;
  for (unsigned long n = 1; n <= allocations; ++n) {
    ZebRun run = run_program(kZeb, args, tmp.dir, "", {preload, "ZEB_FAIL_ALLOCATION=" + std::to_string(n)});
    const std::string at = "allocation " + std::to_string(n) + ", output \"" + run.output + "\"";
    if (run.status == 0) {
      EXPECT_EQ(run.output, "") << at;
      EXPECT_EQ(read_file(tmp.path("out.txt")), text) << at;
      continue;
    }
    ++failed_runs;
    EXPECT_EQ(run.status, 1) << at;
    EXPECT_EQ(run.output.rfind("\r\n ", 0), 0u) << at;
  }
  EXPECT_GT(failed_runs, 0u) << "no failed allocation made the run fail";
}

// Runs zeb with the descriptors that `closing` (shell redirections) closes.
// The shell cannot start a cross build's zeb by itself: it gets the emulator
// in front.
ZebRun zeb_without(const std::string& closing, const std::vector<std::string>& args, const TempDir& tmp) {
#ifdef ZEB_EMULATOR
  const std::string start = std::string("exec ") + ZEB_EMULATOR + " \"$0\" \"$@\" ";
#else
  const std::string start = "exec \"$0\" \"$@\" ";
#endif
  std::vector<std::string> sh = {"-c", start + closing, kZeb};
  sh.insert(sh.end(), args.begin(), args.end());
  return run_program("/bin/sh", sh, tmp.dir);
}

TEST(ClosedStandardDescriptors, NoMessageLandsInAnOutputFile) {
  TempDir tmp;
  write_file(tmp.path("page.html"), kPage);
  for (const char* closing : {"<&- >&-", ">&-", "<&- >&- 2>&-"}) {
    ZebRun run = zeb_without(closing, {"page.html", "out.txt", "none/links.txt"}, tmp);
    EXPECT_EQ(run.status, 1) << closing;
    EXPECT_TRUE(file_exists(tmp.path("out.txt"))) << closing;
    EXPECT_EQ(read_file(tmp.path("out.txt")), "") << closing;

    run = zeb_without(closing, {"page.html", "out.txt", "links.txt"}, tmp);
    EXPECT_EQ(run.status, 0) << closing;
    EXPECT_EQ(read_file(tmp.path("out.txt")), kText) << closing;
    EXPECT_EQ(read_file(tmp.path("links.txt")), kLinks) << closing;
  }
}

// Each pass reads one work stream and writes the next. Were both held whole,
// a page that loses nothing to markup would need twice its size; the part
// already read gives its memory back as the pass goes, so the peak stays
// near one copy. A page of plain text lines is that worst case.
TEST(Memory, ALargePageNeedsLittleMoreThanOneCopyOfItself) {
#if defined(ZEB_SANITIZED) || defined(ZEB_EMULATOR) || !defined(__linux__)
  GTEST_SKIP() << "peak memory is measured for a native Linux build without sanitizers";
#else
  constexpr size_t kMiB = 1 << 20;
  constexpr size_t kSize = 48 * kMiB;
  const std::string line = "Plain text of a page, with no markup at all, and words.\n";
  std::string page;
  page.reserve(kSize + line.size());
  while (page.size() < kSize) page += line;
  TempDir tmp;
  write_file(tmp.path("page.html"), page);
  page.clear();
  page.shrink_to_fit();
  ZebRun run = run_program(kZeb, {"page.html", "out.txt"}, tmp.dir);
  ASSERT_EQ(run.status, 0);
  ASSERT_GT(run.peak_kib, 0);
  const double peak_mib = run.peak_kib / 1024.0;
  const double budget_mib = 1.2 * kSize / kMiB + 8;
  EXPECT_LE(peak_mib, budget_mib) << "peak " << peak_mib << " MiB for a page of " << kSize / kMiB << " MiB";
#endif
}

}  // namespace
