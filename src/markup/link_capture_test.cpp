#include "markup/link_capture.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "streams/stream.h"
#include "streams/test_support.h"

namespace {

// Every form of the word, and near misses, at every place in tags of up to
// 40 bytes (past the 16 bytes of a vector step, so that a form can straddle
// two steps), among bytes that begin the word or not. A tag is a link when
// "href" or "HREF" occurs in it, in those two cases only.
TEST(LinkCapture, CapturesExactlyTheTagsThatHoldAForm) {
  const char* words[] = {"href", "HREF", "Href", "hREF", "hreF", "hre", "HRE", "hhref", "HHREF"};
  const char fillers[] = {'x', 'h', 'H', 'f'};
  for (size_t length = 1; length <= 40; ++length) {
    for (const char* word : words) {
      const std::string w = word;
      for (char filler : fillers) {
        for (size_t at = 1; at + w.size() <= length; ++at) {
          std::string tag = "<" + std::string(length - 1, filler);
          tag.replace(at, w.size(), w);
          const bool link = tag.find("href") != std::string::npos || tag.find("HREF") != std::string::npos;

          std::vector<unsigned char> buffer(tag.begin(), tag.end());
          buffer.resize(tag.size() + 2, 0);
          Stream* s = stream_open("__test_links__", "w type=memory");
          ASSERT_NE(s, nullptr);
          size_t count = capture_link(s, buffer.data(), tag.size());
          stream_close(s);
          const std::string record = work_stream_bytes("__test_links__");
          stream_remove("__test_links__");

          EXPECT_EQ(count, tag.size() + (link ? 1 : 0)) << tag;
          EXPECT_EQ(record, link ? tag + ">\n" : "") << tag;
          if (link) {
            EXPECT_EQ(std::string(buffer.begin(), buffer.end()), tag + ">" + '\0') << tag;
          }
        }
      }
    }
  }
}

}  // namespace
