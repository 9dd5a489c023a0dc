#include "markup/markup_pass.h"

#include <cstddef>
#include <cstring>

#include "streams/byte_scan.h"
#include "streams/byte_source.h"
#include "markup/break_tags.h"
#include "markup/upper_ascii.h"
#include "markup/link_capture.h"
#include "markup/text_out.h"
#include "streams/token_buffer.h"

namespace {

// A tag or comment that reaches this many stored bytes is cut off, so the
// buffer always has room for the stored bytes, the '>' that link capture
// appends and the terminating zero.
constexpr size_t kStoreLimit = kTokenBufferSize - 2;

constexpr char kCommentMessage[] = "!! EOF found - HTML comment may not be terminated !!\n";

// The upper-cased copy of the first bytes of a complete tag, for the
// break-tag search.
unsigned char upper_buffer[kTokenBufferSize];

// The buffer of StagedText.
unsigned char text_stage[kTextStage];

// Writes the stored bytes token_buffer[0, count) as text.
template <typename Out>
void put_stored(Out& out, size_t count) {
  token_buffer[count] = 0;
  out.put_string(reinterpret_cast<const char*>(token_buffer));
}

// Comment: token_buffer holds "<!--". Only '-' and '>' are stored, so the
// first '>' read always completes "-->". False when the run ran out.
template <typename Source, typename Out>
bool skip_comment(Source& in, Out& out) {
  size_t count = 4;
  for (;;) {
    // "Any other byte is dropped": a stretch of bytes that are neither '-'
    // nor '>' changes none of the stop tests, so it is skipped at once.
    const unsigned char* run;
    if (size_t n = in.view(&run)) {
      in.consume(scan_either(run, n, '-', '>'));
    }
    int c;
    if (!in.next(&c)) return false;
    if (c == '-' || c == '>') token_buffer[count++] = static_cast<unsigned char>(c);
    if (std::memcmp(token_buffer + count - 3, "-->", 3) == 0) break;
    if (in.over()) break;
    if (count == kStoreLimit) break;
  }
  // A '>' that lands exactly on the limit still ends the comment, and the
  // message is written all the same.
  if (count == kStoreLimit || in.over()) out.put_string(kCommentMessage);
  return true;
}

// Whether the upper-cased text `upper` of a tag of `count` stored bytes
// begins with "<TD ".
bool begins_table_cell(const unsigned char* upper, size_t count) {
  return count >= 4 && std::memcmp(upper, "<TD ", 4) == 0;
}

// Whether some row of the break-tag table begins with "<TD ".
constexpr bool a_row_begins_table_cell() {
  for (size_t r = 0; r < kBreakTagRows; ++r) {
    const char* t = break_tags[r].text;
    if (t[0] == '<' && t[1] == 'T' && t[2] == 'D' && t[3] == ' ') return true;
  }
  return false;
}

// The most bytes of a tag that tag_break() reads: the bytes the index search
// reads, upper-cased in one vector step, which hold the four bytes of the
// "<TD " rule and every row.
constexpr size_t kBreakView = kIndexedText;
static_assert(kBreakView == 16, "upper16 maps exactly the bytes the search reads");

constexpr int kNoBreak = -1;
constexpr int kTableCell = -2;

// What a complete tag of `count` stored bytes leaves in the text: the row it
// equals once upper-cased, kTableCell for the "<TD " rule, or kNoBreak.
// Row 0 comes before the rule and rows 1 on after it; as no row begins with
// "<TD ", the rule can go first.
inline int tag_break(size_t count) {
  static_assert(!a_row_begins_table_cell(), "the \"<TD \" rule would have to follow row 0");
  // One vector step maps every byte the rule and the search look at; they
  // ignore the bytes past `count` that are mapped as well.
  static_assert(kLongestBreakTag <= kBreakView, "a break tag fits one vector step");
  upper16(upper_buffer, token_buffer);
  if (begins_table_cell(upper_buffer, count)) return kTableCell;
  return kBreakTagIndex.find(upper_buffer, count);
}

// Writes the bytes of a tag_break() result other than kNoBreak.
template <typename Out>
inline void put_break(Out& out, int row) {
  if (row != kTableCell) out.put(break_tags[row].byte);
  if (row == kTableCell || row < kParagraphRows) {
    out.put('\r');
    out.put('\n');
  }
}

// Writes the bytes for a complete tag of `count` stored bytes. Most tags
// leave nothing, and then nothing is called to write it.
template <typename Out>
inline void write_tag_break(Out& out, size_t count) {
  int row = tag_break(count);
  if (row != kNoBreak) put_break(out, row);
}

// Tag: token_buffer[0, count) holds '<', "<!" or "<!-" and `c` is the byte
// in hand. A tag is complete only when its '>' arrives while fewer than
// kStoreLimit bytes are stored; anything else goes back into the text as it
// was read. False when the run ran out.
template <typename Source, typename Out>
bool collect_tag(Source& in, Out& out, Stream* link, size_t count, int c) {
  while (c != '>' && !in.over() && count < kStoreLimit) {
    token_buffer[count++] = static_cast<unsigned char>(c);
    // The loop stores the bytes before the next '>' one by one; here they
    // are stored at once, never past the limit. A '>' seen among them comes
    // before the limit, so the loop would take it into the hand and stop.
    const unsigned char* run;
    if (size_t n = in.view(&run)) {
      size_t room = kStoreLimit - count;
      size_t m = n < room ? n : room;
      size_t k = scan_byte(run, m, '>');
      if (k < m && !link && m >= kBreakView) {
        // The tag is complete and only the break search will read it, which
        // looks at its first kBreakView bytes at most: those are stored in
        // one fixed-size copy (the bytes after the '>' that it also copies
        // lie past the tag's zero byte), the rest of a long tag not at all.
        std::memcpy(token_buffer + count, run, kBreakView);
      } else {
        std::memcpy(token_buffer + count, run, k);
      }
      count += k;
      if (k < m) {
        in.consume(k + 1);
        c = '>';
        break;
      }
      in.consume(k);
    }
    if (!in.next(&c)) return false;
  }
  if (in.over() || count == kStoreLimit) {
    put_stored(out, count);
    // Cut off by the limit: the byte in hand has not been looked at yet, so
    // it is read again as the next byte of input and nothing is lost.
    in.unread(c);
    return true;
  }
  token_buffer[count] = 0;
  if (link) count = capture_link(link, token_buffer, count);
  write_tag_break(out, count);
  return true;
}

// A '<' has been read: reads the opening ("<", "<!", "<!-" or "<!--") and
// hands over to the comment or the tag. False when the run ran out.
template <typename Source, typename Out>
bool open_markup(Source& in, Out& out, Stream* link) {
  size_t count = 0;
  token_buffer[count++] = '<';
  int c;
  if (!in.next(&c)) return false;
  if (c == '!') {
    token_buffer[count++] = '!';
    if (!in.next(&c)) return false;
    if (c == '-') {
      token_buffer[count++] = '-';
      if (!in.next(&c)) return false;
      if (c == '-') {
        token_buffer[count++] = '-';
        return skip_comment(in, out);
      }
    }
  }
  return collect_tag(in, out, link, count, c);
}

// The main loop over a run of input that stream_peek shows: the text before
// each '<' goes out in one piece, and each tag or comment is read from the
// run. Stops at the first one that the run cuts off, which the Stream then
// reads. Returns the number of bytes used; everything written for them has
// reached `out`.
size_t strip_run(const unsigned char* run, size_t size, Stream* out, Stream* link) {
  StagedText text{out, text_stage};
  const unsigned char* pos = run;
  const unsigned char* end = run + size;
  while (pos < end) {
    const unsigned char* lt = pos + scan_byte(pos, static_cast<size_t>(end - pos), '<');
    if (lt > pos) text.put_run(pos, static_cast<size_t>(lt - pos), static_cast<size_t>(end - pos));
    pos = lt;
    if (lt == end) break;
    RunSource source{lt + 1, end};
    if (!open_markup(source, text, link)) break;
    pos = source.pos;
  }
  text.flush();
  return static_cast<size_t>(pos - run);
}

}  // namespace

void strip_markup(Stream* in, Stream* out, Stream* link) {
  StreamSource source{in};
  DirectText text{out};
  for (;;) {
    const unsigned char* run;
    if (size_t n = stream_peek(in, &run)) {
      size_t used = strip_run(run, n, out, link);
      stream_skip(in, used);
      if (used > 0) continue;
    }
    int c = stream_get(in);
    if (stream_input_over(in)) return;
    if (c == '<') open_markup(source, text, link);
    else text.put(c);
  }
}
