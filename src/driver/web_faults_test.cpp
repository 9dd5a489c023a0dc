// Under --web, every allocation of a run fails in turn: the stream
// module's, the document's and the layout's (its lines, open elements,
// tables), which the testing hook counts in one sequence. Whichever fails, the run either does
// without it and writes the very text and links of a run with memory to
// spare, or stops with status 1 and one of the messages that say the memory
// ran out, its file2 empty. Never a crash, never a text that is wrong or
// cut short.
//
// The run is the pipeline's, in this process, on disk files opened as the
// command opens them; the allocations of those opens are the driver test's.
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/command_line.h"
#include "driver/pipeline.h"
#include "streams/stream.h"
#include "streams/stream_testing.h"
#include "streams/test_support.h"
#include "zeb_process.h"

namespace {

// What the console shows when memory runs out: a work stream that could not
// be created, written or opened again. Each is printed after a line break.
const char* const kOutOfMemory[] = {
    "__null_tmp__ could not be created", "__null_tmp__ could not be written", "__null_tmp__ could not be opened",
    "__tmp__ could not be created",      "__tmp__ could not be written",      "__tmp__ was not found ! ",
    "__tmpc__ could not be created",     "__tmpc__ could not be written",     "__tmpc__ was not found ! ",
    "__tmp1__ could not be created",     "__tmp1__ could not be written",     "__tmp1__ was not found ! ",
    "__tmp2__ could not be created",     "__tmp2__ could not be written",     "__tmp2__ was not found ! ",
};

bool is_out_of_memory_message(const std::string& printed) {
  for (const char* m : kOutOfMemory)
    if (printed == std::string("\r\n ") + m) return true;
  return false;
}

struct Page {
  const char* name;
  const char* html;
};
void PrintTo(const Page& page, std::ostream* os) { *os << page.name; }

// Small pages, each reaching a part of the layout that keeps memory of its
// own.
const Page kPages[] = {
    {"TableWithListsInCells", "<table><tr><td><ul><li>x</ul><td>y</table>"},
    {"NestedTables",
     "<p>before<table><caption>c</caption><tr><th>a<th colspan=2>b<tr><td>1<td><table><tr><td>in<td>side"
     "</table><td rowspan=2>r<tr><td>2<td>3</table>after"},
    {"PreWithTabs", "<p>x<pre>\tone\ttwo\n  \tthree\n\n\tfour</pre>y"},
    {"ReversedList", "<ol reversed><li>three<li>two<ol><li>a<li>b</ol><li>one</ol>"},
    {"References", "<p>&amp; &eacute; &#8212; &nbsp;and caf&eacute;&nbsp;au&nbsp;lait"},
    {"LinkWithHref", "<p>see <a href=\"page.html\">the other page</a> and <a href=x.html>x</a>."},
    {"ImagesShownByName",
     "<table><tr><td><a href=\"/\"><img src=\"img/logo.png?v=2\"></a><td>x<img src=b.png> "
     "<a href=y><img src='caf&eacute;%20au%20lait.gif'></a></table>"},
};

// The options of each run: the width and the output's encoding. The code
// page is given, so that the locale of the machine decides nothing.
const std::vector<std::vector<std::string>> kOptions = {
    {"--web", "--to=437"},
    {"--web", "--to=437", "--wrap=20"},
    {"--web", "--to=utf-8"},
    {"--web", "--to=utf-8", "--wrap=20"},
};

struct Outcome {
  int status;
  std::string printed;  // on the console
  std::string text;     // file2
  std::string links;    // file3
  size_t left;          // stream_fail_allocation(0) after the run
};

class WebAllocationFaults : public ::testing::TestWithParam<Page> {
 protected:
  void TearDown() override { stream_fail_allocation(0); }

  // Runs `options` on page.html into out.txt (and links.txt), with
  // `fail_allocation` set once the files are open. Each run starts as the
  // run of a process of its own: without the work streams that a run before
  // it left, nor the block that their content leaves to the next one that
  // grows (a work stream that takes it and is removed takes it along). So
  // every run asks for the same memory in the same order.
  Outcome run(const std::vector<std::string>& options, bool with_links, size_t fail_allocation) {
    for (const char* name : {"__null_tmp__", "__tmp__", "__tmpc__", "__tmp1__", "__tmp2__"})
      stream_remove_work(name);
    Stream* taker = stream_open("__spare_taker__", "wb type=memory");
    EXPECT_EQ(stream_reserve(taker, 1), 0);
    stream_close(taker);
    stream_remove_work("__spare_taker__");
    const std::string page = tmp_.path("page.html"), text = tmp_.path("out.txt"), links = tmp_.path("links.txt");
    std::vector<std::string> args = {"zeb"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {page, text});
    if (with_links) args.push_back(links);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    const Command command = parse_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(command.action, CommandAction::kConvert);

    RunFiles files{stream_open(page.c_str(), "r"), stream_open(text.c_str(), "w"),
                   with_links ? stream_open(links.c_str(), "w") : nullptr,
                   page.c_str(), text.c_str(), links.c_str()};
    EXPECT_TRUE(files.file1 && files.file2 && (files.file3 || !with_links));
    stream_fail_allocation(fail_allocation);
    testing::internal::CaptureStdout();
    Outcome r;
    r.status = run_pipeline(command.run, files);
    r.left = stream_fail_allocation(0);
    std::fflush(stdout);
    r.printed = testing::internal::GetCapturedStdout();
    r.text = read_file(text);
    r.links = with_links ? read_file(links) : "";
    return r;
  }

  TempDir tmp_;
};

TEST_P(WebAllocationFaults, EveryAllocationFailsCleanlyOrCostsNothing) {
  write_file(tmp_.path("page.html"), GetParam().html);
  for (const std::vector<std::string>& options : kOptions) {
    for (bool with_links : {false, true}) {
      std::string what;
      for (const std::string& o : options) what += o + " ";
      what += with_links ? "with a link file" : "without a link file";

      // A run with memory to spare, counting its allocations; a second one
      // asks for as many.
      const Outcome clean = run(options, with_links, SIZE_MAX);
      ASSERT_EQ(clean.status, 0) << what << ": " << clean.printed;
      ASSERT_EQ(clean.printed, "") << what;
      ASSERT_FALSE(clean.text.empty()) << what;
      const size_t allocations = SIZE_MAX - clean.left;
      ASSERT_GT(allocations, 0u) << what << ": the hook saw no allocation";
      ASSERT_EQ(SIZE_MAX - run(options, with_links, SIZE_MAX).left, allocations) << what;

      std::vector<std::string> faults;
      size_t failed_runs = 0;
      for (size_t k = 1; k <= allocations; ++k) {
        const Outcome r = run(options, with_links, k);
        std::string fault;
        if (r.left != 0) fault += "; the allocation was not asked for";
        if (r.status == 0) {
          if (r.printed != "") fault += "; status 0 but printed \"" + show_bytes(r.printed) + "\"";
          if (r.text != clean.text) fault += "; status 0 with a text unlike the clean run's: \"" + show_bytes(r.text) + "\"";
          if (r.links != clean.links) fault += "; status 0 with links unlike the clean run's: \"" + show_bytes(r.links) + "\"";
        } else {
          ++failed_runs;
          if (r.status != 1) fault += "; status " + std::to_string(r.status);
          if (!is_out_of_memory_message(r.printed))
            fault += "; printed \"" + show_bytes(r.printed) + "\", no out-of-memory message";
          if (!r.text.empty()) fault += "; file2 holds " + std::to_string(r.text.size()) + " bytes";
        }
        if (!fault.empty()) faults.push_back("allocation " + std::to_string(k) + fault);
      }
      std::string listed;
      for (const std::string& f : faults) listed += "\n  " + f;
      EXPECT_TRUE(faults.empty()) << what << ", " << allocations << " allocations:" << listed;
      // Most of a run's memory is needed: some of its failures must stop it.
      EXPECT_GT(failed_runs, 0u) << what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, WebAllocationFaults, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<Page>& info) { return std::string(info.param.name); });

}  // namespace
