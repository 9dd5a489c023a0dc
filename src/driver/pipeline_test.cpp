// The pipeline run on work streams: the steps it takes with the work stream
// each one writes, what a watcher sees, and what is left after the run.
#include "driver/pipeline.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "streams/stream.h"
#include "streams/test_support.h"
#include "streams/work_store.h"

namespace {

struct Seen {
  std::vector<std::pair<size_t, std::string>> started_and_ended;  // (step, written or "file2")
  std::vector<std::string> bytes;                                 // of each work stream written
};

void on_start(void* context, size_t step) {
  static_cast<Seen*>(context)->started_and_ended.push_back({step, "started"});
}

void on_end(void* context, size_t step, const char* written) {
  Seen* seen = static_cast<Seen*>(context);
  seen->started_and_ended.push_back({step, written ? written : "file2"});
  if (written) seen->bytes.push_back(work_stream_bytes(written));
}

// Converts `html` with `plan` into the work stream "__test_text__".
int convert(const std::string& html, const RunPlan& plan, Seen* seen, bool with_links = false) {
  put_work_stream("__test_html__", html);
  RunFiles files{stream_open("__test_html__", "rb type=memory"), stream_open("__test_text__", "w type=memory"),
                 with_links ? stream_open("__test_links__", "w type=memory") : nullptr,
                 "page.html", "page.txt", "links.txt"};
  PipelineWatch watch{on_start, on_end, seen};
  return run_pipeline(plan, files, &watch);
}

TEST(Pipeline, EveryStepWritesTheNextWorkStreamAndTheWatcherSeesItWhole) {
  const std::string html("<P>Caf&eacute; <a href=x>au</a>\0lait  \n\n\n\n<BR>end", 49);
  for (unsigned width : {0u, 40u}) {
    RunPlan plan;
    plan.code_page = 437;
    plan.wrap_width = width;
    Seen seen;
    ASSERT_EQ(convert(html, plan, &seen, true), 0);
    std::vector<std::pair<size_t, std::string>> want;
    const char* names[] = {"__null_tmp__", "__tmp__", "__tmpc__", "__tmp1__", "__tmp2__", "__tmp3__"};
    size_t steps = width ? 7 : 6;
    for (size_t step = 0; step < steps; ++step) {
      want.push_back({step, "started"});
      want.push_back({step, step + 1 == steps ? "file2" : names[step]});
    }
    EXPECT_EQ(seen.started_and_ended, want) << "width " << width;
    ASSERT_GE(seen.bytes.size(), 5u);
    EXPECT_EQ(seen.bytes[0], std::string(html).replace(html.find('\0'), 1, " "));  // pass 1: NUL as space
    EXPECT_EQ(seen.bytes[1].substr(0, 3), "\n\r\n");                                // pass 2: <P>
    EXPECT_EQ(work_stream_bytes("__test_text__"), "Caf\x82 au lait\n\nend\n");
    EXPECT_EQ(work_stream_bytes("__test_links__"), "<a href=x>\n");
    // Only __tmp__ goes at the end; the others end with the process.
    EXPECT_EQ(work_find("__tmp__"), nullptr);
    EXPECT_NE(work_find("__tmp1__"), nullptr);
  }
}

// The plan decides the reading: --to, --from (or detection) and --web.
TEST(Pipeline, ThePlanIsWhatThePassesRead) {
  struct Case {
    const char* what;
    RunPlan plan;
    std::string html;
    std::string text;
  } const cases[] = {
      {"code page 437", {437, Encoding::kRaw, false, false, 0}, "&Agrave;", "\x85\n"},
      {"code page 850", {850, Encoding::kRaw, false, false, 0}, "&Agrave;", "\xB7\n"},
      {"raw bytes", {437, Encoding::kRaw, false, false, 0}, "\xC3\xA9", "\xC3\xA9\n"},
      {"UTF-8", {437, Encoding::kUtf8, false, false, 0}, "\xC3\xA9", "\x82\n"},
      {"windows-1252", {437, Encoding::kWindows1252, false, false, 0}, "\xE9", "\x82\n"},
      {"detected", {437, Encoding::kRaw, true, false, 0}, "<meta charset=latin1>\xE9", "\x82\n"},
      {"classic markup", {437, Encoding::kRaw, false, false, 0}, "<div>a</div>b", "ab\n"},
      {"--web markup", {437, Encoding::kRaw, false, true, 0}, "<div>a</div>b", "a\nb\n"},
      {"--wrap", {437, Encoding::kRaw, false, false, 10}, "aaaa bbbbb cc", "aaaa bbbbb\ncc\n"},
  };
  for (const Case& c : cases) {
    Seen seen;
    ASSERT_EQ(convert(c.html, c.plan, &seen), 0) << c.what;
    EXPECT_EQ(show_bytes(work_stream_bytes("__test_text__")), show_bytes(c.text)) << c.what;
  }
}

// A run that fails prints its message and closes every Stream: file2 stays
// empty, and nothing that was open stays open.
TEST(Pipeline, AFailedRunClosesEveryStream) {
  put_work_stream("__tmp1__", "");
  Stream* holder = stream_open("__tmp1__", "r type=memory");  // pass 4 cannot write it
  ASSERT_NE(holder, nullptr);
  Seen seen;
  RunPlan plan;
  plan.code_page = 437;
  EXPECT_EQ(convert("<p>text", plan, &seen), 1);
  EXPECT_EQ(work_stream_bytes("__test_text__"), "");
  EXPECT_EQ(work_find("__tmp1__")->open_count, 0);  // closed by the failed run
  EXPECT_NE(work_find("__tmp__"), nullptr);         // left, as after any failure
}

// The end of a run removes the work stream __tmp__, never a disk file of
// that name.
TEST(Pipeline, TheEndOfARunRemovesNoDiskFile) {
  ASSERT_EQ(stream_remove_work("__no_such_stream__"), -1);
  std::string path = scratch_file("keep");
  ASSERT_EQ(stream_remove_work(path.c_str()), -1);
  EXPECT_EQ(access(path.c_str(), F_OK), 0);
  std::remove(path.c_str());
}

}  // namespace
