#include "markup/markup_pass.h"

#include <cstddef>
#include <cstdint>

#include "bytes/text_index.h"
#include "bytes/vec.h"
#include "markup/break_tags.h"
#include "markup/link_capture.h"
#include "streams/appender.h"
#include "streams/whole_input.h"

namespace {

// A complete tag holds at most this many bytes from its '<' to before its
// '>'. A tag that reaches one byte more without its '>' is cut off there:
// those bytes go into the text as they were, and reading goes on with the
// byte after them, whatever it is (a '>' then is text as well).
constexpr size_t kLongestTag = 10237;

// A comment keeps count of its opening "<!--" and of each '-' and '>' after
// it; when the count reaches this it is cut off. As the opening already ends
// in "--", a comment ends at its first '>', unless enough dashes come before
// that '>' to reach the count first.
constexpr size_t kCommentCount = 10238;
constexpr size_t kCommentOpening = 4;
// The dash that cuts a comment off: reading goes on after it.
constexpr size_t kCommentCutDash = kCommentCount - kCommentOpening;

// Written into the text for a comment that the end of the data or the count
// cut off, and for one whose '>' is the last byte the count allows.
constexpr char kCommentMessage[] = "!! EOF found - HTML comment may not be terminated !!\n";

void put_comment_message(Appender* out) {
  append_bytes(out, reinterpret_cast<const unsigned char*>(kCommentMessage), sizeof kCommentMessage - 1);
}

// The '<' and '>' of the input, found one block of input at a time (one
// vector classification per 64 bytes) and kept as offsets in order, so that
// reading the tags is a walk along a list: the text before a tag ends at the
// next '<' of the list and the tag at the next '>', and the branches that
// tell the two apart almost always go the same way.
constexpr size_t kMarkBlock = 4096;

struct MarkList {
  const unsigned char* block;      // the offsets count from here
  const unsigned char* block_end;  // the bytes of the block end here (never past end)
  const unsigned char* end;        // the end of the data
  size_t count;                    // marks in the block
  size_t next;                     // the next one to take
  // A 64-byte step writes 8 or 16 offsets whatever it finds; the unused
  // ones are written over by the next step.
  uint32_t at[kMarkBlock + 16];
};

// The offsets of the bits of m (bit k for the byte `base + k`), in order.
// The first 8 and, for a full step, 16 are written without looking at how
// many there are: most steps hold fewer, and a loop that stops at the last
// one would guess its end wrong at almost every step.
inline void put_marks(MarkList* l, uint64_t m, uint32_t base) {
  // The top bit, added for the search only, gives a mask with no bit left
  // an index (a wrong one, never kept) without a branch on it: it changes
  // the lowest set bit of no mask that has one.
  constexpr uint64_t kTop = uint64_t{1} << 63;
  uint32_t* o = l->at + l->count;
  size_t n = vec::count_bits(m);
  for (size_t i = 0; i < 8; ++i) {
    o[i] = base + vec::first_bit(m | kTop);
    m &= m - 1;
  }
  if (n > 8) {
    for (size_t i = 8; i < 16; ++i) {
      o[i] = base + vec::first_bit(m | kTop);
      m &= m - 1;
    }
    for (size_t i = 16; m != 0; ++i) {
      o[i] = base + vec::first_bit(m);
      m &= m - 1;
    }
  }
  l->count += n;
}

// Lists the marks of the block that starts at `from` (from <= end). The
// 64-byte steps look past the block and past the end of the data, never
// more than 63 bytes, which the input's slack allows anywhere in it; the
// bits of those bytes are dropped.
void index_block(MarkList* l, const unsigned char* from) {
  static_assert(kReadSlack >= 64);
  const unsigned char* stop = static_cast<size_t>(l->end - from) > kMarkBlock ? from + kMarkBlock : l->end;
  l->block = from;
  l->block_end = stop;
  l->count = 0;
  l->next = 0;
  for (const unsigned char* p = from; p < stop; p += 64) {
    uint64_t m = vec::mask64(p, [](vec::Bytes v) { return vec::any(vec::eq(v, '<'), vec::eq(v, '>')); });
    put_marks(l, m & vec::bits_before(p, stop), static_cast<uint32_t>(p - from));
  }
}

// The next '<' or '>' of the input, or the end of the data when there is
// none; each is taken once.
inline const unsigned char* take_mark(MarkList* l) {
  while (l->next == l->count) {
    if (l->block_end == l->end) return l->end;
    index_block(l, l->block_end);
  }
  return l->block + l->at[l->next++];
}

// The first '<' at or after the last mark taken, or end.
inline const unsigned char* take_lt(MarkList* l) {
  const unsigned char* p;
  do p = take_mark(l);
  while (p < l->end && *p != '<');
  return p;
}

// The first '>' at or after the last mark taken if it lies before `stop`
// (stop <= end); else stop, and the list has run past it: reading that goes
// on at `stop` must index again from there.
inline const unsigned char* take_gt(MarkList* l, const unsigned char* stop) {
  const unsigned char* p;
  do p = take_mark(l);
  while (p < stop && *p != '>');
  return p < stop ? p : stop;
}

// The n-th '-' (n > 0) of [p, stop), or stop when there are fewer; *seen
// gets how many there are, counted up to n. Counts 64 bytes at a time; the
// masks look past stop, never more than 63 bytes, which the input's slack
// allows anywhere in it.
const unsigned char* nth_dash(const unsigned char* p, const unsigned char* stop, size_t n, size_t* seen) {
  static_assert(kReadSlack >= 64);
  size_t count = 0;
  for (; p < stop; p += 64) {
    uint64_t m = vec::mask64(p, [](vec::Bytes v) { return vec::eq(v, '-'); }) & vec::bits_before(p, stop);
    size_t k = vec::count_bits(m);
    if (count + k >= n) {
      for (size_t skip = n - count - 1; skip > 0; --skip) m &= m - 1;
      *seen = n;
      return p + vec::first_bit(m);
    }
    count += k;
  }
  *seen = count;
  return stop;
}

// The comment whose "<!--" ends at `p`; returns where reading goes on. Of
// the bytes after the opening only '-' and '>' count, and every '-' before
// the first '>' leaves the last bytes counted at "--", so that '>' ends the
// comment. The message goes into the text when the comment is cut off
// (reading goes on after the dash that reached the count), when that '>' is
// the byte that reaches the count (it ends the comment all the same), and
// when the data ends first.
const unsigned char* skip_comment(Appender* out, MarkList* l, const unsigned char* p, const unsigned char* end) {
  const unsigned char* gt = take_gt(l, end);
  size_t dashes = 0;
  // Fewer bytes than that cannot hold the dashes that matter: most comments
  // are never counted.
  if (static_cast<size_t>(gt - p) >= kCommentCutDash - 1) {
    const unsigned char* cut = nth_dash(p, gt, kCommentCutDash, &dashes);
    if (cut < gt) {
      put_comment_message(out);
      index_block(l, cut + 1);
      return cut + 1;
    }
  }
  if (gt == end) {
    put_comment_message(out);
    return end;
  }
  if (dashes == kCommentCutDash - 1) put_comment_message(out);
  return gt + 1;
}

// What a complete tag leaves in the text: a row of the break-tag table,
// kTableCell for the "<TD " rule, or kNoBreak.
constexpr int kNoBreak = -1;
constexpr int kTableCell = -2;

// Whether some row of the break-tag table begins with "<TD ".
constexpr bool a_row_begins_table_cell() {
  for (size_t r = 0; r < kBreakTagRows; ++r) {
    const char* t = break_tags[r].text;
    if (t[0] == '<' && t[1] == 'T' && t[2] == 'D' && t[3] == ' ') return true;
  }
  return false;
}

// The "<TD " rule on the first four bytes of a tag as text_word() packs
// them: upper-casing leaves '<' and ' ' as they are, and turns only 't'
// into 'T' and 'd' into 'D', which are the bytes that equal them once bit 5
// (0x20) is cleared.
constexpr uint64_t kTableCellWord = uint64_t{'<'} | uint64_t{'T'} << 8 | uint64_t{'D'} << 16 | uint64_t{' '} << 24;
constexpr uint64_t kTableCellMask = 0xFFu | 0xDFu << 8 | 0xDFu << 16 | uint64_t{0xFFu} << 24;

// The break for a complete tag (from its '<' to before its '>'), compared
// upper-cased, in place. Row 0 comes before the "<TD " rule and rows 1 on
// after it; as no row begins with "<TD ", the rule can go first. A tag of
// fewer than four bytes never meets the rule: the '>' after it stands where
// 'T', 'D' or ' ' would. Reads 16 bytes at its '<' whatever its length;
// the bytes past the tag change nothing.
int tag_break(PaddedBytes tag_bytes) {
  const unsigned char* tag = tag_bytes.begin();
  size_t count = tag_bytes.size();
  static_assert(!a_row_begins_table_cell(), "the \"<TD \" rule would have to follow row 0");
  if ((text_word(tag) & kTableCellMask) == kTableCellWord) return kTableCell;
  // Most tags are no row; most of those are refused here, before their
  // text is upper-cased and hashed.
  bool end_tag = tag[1] == '/';
  if (!kBreakTagShapes.may_be(end_tag, tag[1 + end_tag], count)) return kNoBreak;
  return kBreakTagIndex.find_upper(tag_bytes);
}

// The paragraph rows write their LF, then CR and LF. The CR stands alone
// between two LFs, where the trim pass cuts it as white space at a line's
// end, so the text gets one empty line, as two LFs would give; the CR is
// written all the same so that this pass's output is byte for byte the
// classic converter's, which the tests of this pass compare.
void put_break(Appender* out, int row) {
  unsigned char* o = append_room(out, 3);
  if (row == kTableCell) {
    o[0] = '\r';
    o[1] = '\n';
    out->cur += 2;
  } else if (row < kParagraphRows) {
    o[0] = static_cast<unsigned char>(break_tags[row].byte);
    o[1] = '\r';
    o[2] = '\n';
    out->cur += 3;
  } else {
    o[0] = static_cast<unsigned char>(break_tags[row].byte);
    out->cur += 1;
  }
}

// The tag whose '<' is at `lt` (not a comment: it may begin "<!" or "<!-");
// returns where reading goes on. Nothing in a tag counts but its first '>':
// quotes do not hide one, and a '<' is one more byte of the tag. A tag that
// the end of the data or kLongestTag cuts off goes into the text as it is,
// and is neither a link nor a break.
const unsigned char* take_tag(Appender* out, MarkList* l, PaddedBytes page, const unsigned char* lt,
                              Stream* link) {
  const unsigned char* const end = page.end();
  // Where the tag is cut off unless its '>' comes first.
  const unsigned char* cut = static_cast<size_t>(end - lt) > kLongestTag + 1 ? lt + kLongestTag + 1 : end;
  const unsigned char* gt = take_gt(l, cut);
  if (gt == cut) {
    append_bytes(out, lt, static_cast<size_t>(cut - lt));
    if (cut < end) index_block(l, cut);
    return cut;
  }
  PaddedBytes tag = page.part(lt, gt);
  if (link) capture_link(link, tag);
  int row = tag_break(tag);
  if (row != kNoBreak) put_break(out, row);
  return gt + 1;
}

bool opens_comment(const unsigned char* lt, const unsigned char* end) {
  return end - lt >= 4 && lt[1] == '!' && lt[2] == '-' && lt[3] == '-';
}

// The text from `from` to `to`, in pieces of at most kTextPiece bytes.
void put_text_run(Appender* out, WholeInput* in, PaddedBytes page, const unsigned char* from,
                  const unsigned char* to) {
  while (static_cast<size_t>(to - from) > kTextPiece) {
    append_bytes(out, from, kTextPiece);
    from += kTextPiece;
    whole_input_passed(in, from);
  }
  append_input(out, page.part(from, to));
}

}  // namespace

void strip_markup(Stream* in_stream, Stream* out_stream, Stream* link) {
  WholeInput in = stream_take_whole(in_stream);
  Appender out;
  appender_open(&out, out_stream);
  // A copy the calls below cannot change, so that its ends stay in registers.
  const PaddedBytes page = in.bytes;
  const unsigned char* pos = page.begin();
  const unsigned char* const end = page.end();
  MarkList marks;
  marks.end = end;
  index_block(&marks, pos);
  while (pos < end) {
    const unsigned char* lt = take_lt(&marks);
    put_text_run(&out, &in, page, pos, lt);
    if (lt == end) break;
    if (opens_comment(lt, end)) pos = skip_comment(&out, &marks, lt + kCommentOpening, end);
    else pos = take_tag(&out, &marks, page, lt, link);
    whole_input_passed(&in, pos);
  }
  appender_close(&out);
}
