// The pipeline run on work streams: the steps it takes with the work stream
// each one writes, what a watcher sees, and what is left after the run.
#include "driver/pipeline.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "streams/stream.h"
#include "streams/stream_testing.h"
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


// --- Under --web, the layout beside the markup reader ----------------------

// A page of `rows` repeats of most of what the layout does: blocks, lists
// (a reversed one counts its items ahead), a table with spans and a table
// inside it, pre with empty lines, references, bytes from 0x80 up, links and
// alt text.
std::string mixed_page(int rows) {
  std::string html = "<html><head><title>t</title></head><body>";
  for (int i = 0; i < rows; ++i) {
    std::string n = std::to_string(i);
    html += "<h2>Part " + n + "</h2><p>Caf\xC3\xA9 &amp; cr&egrave;me, a&nbsp;b soft&shy;hyphen zero&#8203;width\n  "
            "wrapped   text that goes on and on past the width of the line " + n + "</p>";
    html += "<ul><li>one<li>two<ol reversed><li>x<li>y</ol></ul><ol start=" + n + " type=i><li>i<li>ii</ol>";
    html += "<table><caption>Sizes</caption><tr><th>Length<th colspan=2>Signed<tr><td rowspan=2>8-bit<td>i8<td>"
            "<table><tr><td>in<td>side</table><tr><td>u8<td>&lt;x&gt;</table>";
    html += "<pre>\n  keep   this\n\n\n  and this</pre><blockquote>q<dl><dt>term<dd>desc</dl></blockquote><hr>";
    html += "<a href=\"p" + n + ".html\">link</a><img alt=\"[img " + n + "]\"><br><br>\xA0\x80&#x10FFFF;";
  }
  return html + "</body></html>";
}

// Runs `html` with `plan` without a watcher, so that under --web the layout
// may run beside the markup reader; the text, the links, the status and the
// message printed.
struct Outcome {
  int status;
  std::string text, links, message;
  bool failed_allocation;  // the allocation set to fail was asked for
};
// With `fail_allocation`, that allocation of the stream module fails once
// the files are open (see stream_fail_allocation).
Outcome run_unwatched(const std::string& html, const RunPlan& plan, bool file2_fails = false, bool file3_fails = false,
                      size_t fail_allocation = 0) {
  put_work_stream("__test_html__", html);
  put_work_stream("__test_text__", "");
  put_work_stream("__test_links__", "");
  // A Stream open for reading takes no byte written: that file fails.
  RunFiles files{stream_open("__test_html__", "rb type=memory"),
                 stream_open("__test_text__", file2_fails ? "r type=memory" : "w type=memory"),
                 stream_open("__test_links__", file3_fails ? "r type=memory" : "w type=memory"),
                 "page.html", "page.txt", "links.txt"};
  stream_fail_allocation(fail_allocation);
  testing::internal::CaptureStdout();
  Outcome r;
  r.status = run_pipeline(plan, files);
  r.failed_allocation = stream_fail_allocation(0) == 0;
  std::fflush(stdout);
  r.message = testing::internal::GetCapturedStdout();
  r.text = work_stream_bytes("__test_text__");
  r.links = work_stream_bytes("__test_links__");
  return r;
}

RunPlan web_plan(uint64_t beside_from) {
  RunPlan plan;
  plan.code_page = 437;
  plan.web = true;
  plan.beside_from = beside_from;
  plan.beside_part = 1;  // a part ends at every tag
  return plan;
}

constexpr uint64_t kNeverBeside = UINT64_MAX;

TEST(PipelineBeside, TextAndLinksAreThoseOfTheStepsRunInTurn) {
  struct Case {
    const char* what;
    std::string html;
    void (*adjust)(RunPlan*);
  } const cases[] = {
      {"mixed", mixed_page(300), [](RunPlan*) {}},
      {"mixed, 30 columns", mixed_page(100), [](RunPlan* p) { p->wrap_width = 30; }},
      {"mixed, unfilled, UTF-8", mixed_page(100), [](RunPlan* p) { p->encoding = Encoding::kUtf8; p->utf8 = true; }},
      {"mixed, windows-1252 in 850", mixed_page(100),
       [](RunPlan* p) { p->encoding = Encoding::kWindows1252; p->code_page = 850; }},
      {"one table of many rows", "<table>" + [] {
         std::string rows;
         for (int i = 0; i < 5000; ++i) rows += "<tr><td>" + std::to_string(i) + "<td>cell &amp; more";
         return rows;
       }() + "</table>after", [](RunPlan*) {}},
      {"no tag at all", std::string(200000, 'a') + " b", [](RunPlan*) {}},
      {"a small page", "<p>a<li>b", [](RunPlan*) {}},
      {"an empty page", "", [](RunPlan*) {}},
      // The most the markup reader writes for a byte of the page, and the
      // most the references decode to.
      {"raw text of '&'", "<plaintext>" + std::string(300000, '&'), [](RunPlan*) {}},
      {"'&' before every tag", [] {
         std::string s;
         for (int i = 0; i < 50000; ++i) s += "&<p>";
         return s;
       }(), [](RunPlan*) {}},
      {"no-break spaces of windows-1252 in UTF-8", std::string(300000, '\xA0') + "<p>x",
       [](RunPlan* p) { p->encoding = Encoding::kWindows1252; p->utf8 = true; }},
  };
  for (const Case& c : cases) {
    RunPlan beside = web_plan(0), in_turn = web_plan(kNeverBeside);
    c.adjust(&beside);
    c.adjust(&in_turn);
    const Outcome want = run_unwatched(c.html, in_turn);
    ASSERT_EQ(want.status, 0) << c.what;
    const Outcome got = run_unwatched(c.html, beside);
    EXPECT_EQ(got.status, 0) << c.what;
    EXPECT_EQ(got.message, "") << c.what;
    EXPECT_TRUE(got.text == want.text) << c.what << ": " << got.text.size() << " bytes, want " << want.text.size();
    EXPECT_TRUE(got.links == want.links) << c.what;
    EXPECT_EQ(work_find("__tmp__"), nullptr) << c.what;
  }
}

// A file that cannot be written is told as when the steps run in turn;
// blocks that cannot be had make them run in turn.
TEST(PipelineBeside, FailuresAreToldAsWhenTheStepsRunInTurn) {
  const std::string html = mixed_page(50);
  struct Case {
    const char* what;
    bool file2_fails, file3_fails;
    size_t memory_limit;
  } const cases[] = {
      {"file2", true, false, 0},
      {"file3", false, true, 0},
      {"both", true, true, 0},
      // No room for the reference step's block, or for the markup reader's
      // (which is larger).
      {"the block of the references", false, false, html.size() * 2},
      {"the block of the markup", false, false, html.size() * 4 + (1 << 20) + html.size() / 2},
  };
  for (const Case& c : cases) {
    stream_set_work_memory_limit(c.memory_limit);
    const Outcome want = run_unwatched(html, web_plan(kNeverBeside), c.file2_fails, c.file3_fails);
    const Outcome got = run_unwatched(html, web_plan(0), c.file2_fails, c.file3_fails);
    stream_set_work_memory_limit(0);
    EXPECT_EQ(got.status, want.status) << c.what;
    EXPECT_EQ(got.message, want.message) << c.what;
    if (c.memory_limit) {
      EXPECT_TRUE(got.text == want.text) << c.what;
    }
  }
  EXPECT_EQ(run_unwatched(html, web_plan(kNeverBeside), true).message, "\r\n page.txt could not be written");
}

// Whichever allocation of the stream module fails, the run gives the whole
// text and links, or a message and status 1.
TEST(PipelineBeside, NoFailedAllocationLosesTextUnreported) {
  const std::string html = mixed_page(20);
  const Outcome whole = run_unwatched(html, web_plan(kNeverBeside));
  ASSERT_EQ(whole.status, 0);
  size_t failed = 0;
  for (size_t n = 1; n < 200; ++n) {
    const Outcome r = run_unwatched(html, web_plan(0), false, false, n);
    if (!r.failed_allocation) break;
    if (r.status == 0) {
      EXPECT_TRUE(r.text == whole.text && r.links == whole.links) << "allocation " << n;
      EXPECT_EQ(r.message, "") << "allocation " << n;
    } else {
      ++failed;
      EXPECT_EQ(r.status, 1) << "allocation " << n;
      EXPECT_EQ(r.message.rfind("\r\n ", 0), 0u) << "allocation " << n << ": " << r.message;
    }
  }
  EXPECT_GT(failed, 0u);
}

}  // namespace
