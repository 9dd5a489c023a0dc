// The case tables of the two markup readers' tests: each input is run with
// and without a link stream, and the text and the link lines are compared
// with what the case wants.
#ifndef ZEB_MARKUP_MARKUP_CASES_H_
#define ZEB_MARKUP_MARKUP_CASES_H_

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "streams/stream.h"
#include "streams/stream_testing.h"
#include "streams/test_support.h"

struct MarkupCase {
  const char* what;
  std::string input;
  std::string text;   // what the pass writes, with or without a link stream
  std::string links;  // the link lines (work streams keep LF as it is)
};

using MarkupReader = void (*)(Stream* in, Stream* out, Stream* link);

struct MarkupResult {
  std::string text;
  std::string links;
};

// The input work stream's memory holds exactly its bytes and the slack
// readable after them, so that a sanitized build sees a read past the slack.
inline MarkupResult run_markup(MarkupReader reader, const std::string& input, bool with_link) {
  stream_set_work_memory_limit(input.size());
  put_work_stream("__test_in__", input);
  stream_set_work_memory_limit(0);
  Stream* in = stream_open("__test_in__", "rb type=memory");
  Stream* out = stream_open("__test_out__", "w type=memory");
  Stream* link = with_link ? stream_open("__test_links__", "w type=memory") : nullptr;
  reader(in, out, link);
  stream_close(in);
  stream_close(out);
  MarkupResult r;
  r.text = work_stream_bytes("__test_out__");
  stream_remove("__test_in__");
  stream_remove("__test_out__");
  if (link) {
    stream_close(link);
    r.links = work_stream_bytes("__test_links__");
    stream_remove("__test_links__");
  }
  return r;
}

// Long inputs would drown the message; their ends tell the story.
inline std::string shown_markup(const std::string& bytes) {
  std::string s = show_bytes(bytes);
  if (s.size() > 160) s = s.substr(0, 60) + "..." + s.substr(s.size() - 60);
  return s;
}

inline void check_markup_cases(MarkupReader reader, const std::vector<MarkupCase>& cases) {
  for (const MarkupCase& c : cases) {
    MarkupResult with = run_markup(reader, c.input, true);
    MarkupResult without = run_markup(reader, c.input, false);
    EXPECT_EQ(with.text, c.text) << c.what << "\n  input: " << shown_markup(c.input) << "\n  got:   "
                                 << shown_markup(with.text) << "\n  want:  " << shown_markup(c.text);
    EXPECT_EQ(with.links, c.links) << c.what << "\n  got:  " << shown_markup(with.links) << "\n  want: "
                                   << shown_markup(c.links);
    EXPECT_EQ(without.text, with.text) << c.what << ": the link stream changed the text";
  }
}

#endif  // ZEB_MARKUP_MARKUP_CASES_H_
