#include "markup/link_capture.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bytes/padded_copy.h"

#include "streams/stream.h"
#include "streams/test_support.h"

namespace {

// Every form of the word, and near misses, at every place in tags of up to
// 40 bytes (past the 16 bytes of a vector step, so that a form can straddle
// two steps), among bytes that begin the word or not. A tag is a link when
// "href" or "HREF" occurs in it, in those two cases only. The bytes after the
// tag, which the search reads, would complete a form that ends the tag
// ("...hre" + "f"): they must not count.
TEST(LinkCapture, CapturesExactlyTheTagsThatHoldAForm) {
  const char* words[] = {"href", "HREF", "Href", "hREF", "hreF", "hre", "HRE", "h", "hhref", "HHREF"};
  const char fillers[] = {'x', 'h', 'H', 'f'};
  const std::string after = "fFhrefHREF" + std::string(kReadSlack, 'f');
  for (size_t length = 1; length <= 40; ++length) {
    for (const char* word : words) {
      const std::string w = word;
      for (char filler : fillers) {
        for (size_t at = 1; at + w.size() <= length; ++at) {
          std::string tag = "<" + std::string(length - 1, filler);
          tag.replace(at, w.size(), w);
          const bool link = tag.find("href") != std::string::npos || tag.find("HREF") != std::string::npos;

          // Bytes that would make a link follow the tag, so that a search
          // that took them for the tag's shows.
          PaddedCopy buffer(tag + after.substr(0, kReadSlack));
          PaddedBytes bytes = buffer.view();
          Stream* s = stream_open("__test_links__", "w type=memory");
          ASSERT_NE(s, nullptr);
          capture_link(s, bytes.part(bytes.begin(), bytes.begin() + tag.size()));
          stream_close(s);
          const std::string record = work_stream_bytes("__test_links__");
          stream_remove("__test_links__");

          EXPECT_EQ(record, link ? tag + ">\n" : "") << tag;
        }
      }
    }
  }
}

}  // namespace
