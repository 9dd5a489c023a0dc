// Pass 4. Most lines come out as they went in: they end in an LF that no other white
// space comes before. The input is looked at 64 bytes at a time, as masks of
// its LFs and of its blanks (the white space other than LF), and only two
// things change the text:
//   - an LF that follows a blank: the blanks before it, back to the last
//     other byte of its piece, are left out;
//   - the cut of a line at kLinePiece bytes: the piece's trailing blanks are
//     left out and an LF is put in.
// Everything else is copied in long stretches.
#include "bytes/ascii.h"
#include "bytes/vec.h"
#include "codepages/unicode.h"
#include "finish/finish_passes.h"
#include "finish/line_blocks.h"
#include "streams/appender.h"
#include "streams/whole_input.h"

namespace {

// Where a piece of a UTF-8 line is cut: `cut` (1 to 64) moved to the start
// of the character it falls in, back when that stays in the block, else
// forward, where the character ends within the block.
unsigned utf8_cut(const unsigned char* block, const unsigned char* end, unsigned cut) {
  auto inside = [&](unsigned at) { return block + at < end && is_utf8_continuation(block[at]); };
  if (!inside(cut)) return cut;
  unsigned back = cut;
  while (back > 1 && inside(back)) --back;
  if (!inside(back)) return back;
  unsigned forward = cut;
  while (forward < kLineBlock && inside(forward)) ++forward;
  return forward;
}

void trim(Stream* in_stream, Stream* out_stream, bool utf8) {
  WholeInput in = stream_take_whole(in_stream);
  Appender out;
  appender_open(&out, out_stream);
  const unsigned char* const end = in.bytes.end();
  const unsigned char* piece = in.bytes.begin();   // where the piece being read begins
  const unsigned char* copied = in.bytes.begin();  // the bytes from here on are not written yet
  const unsigned char* solid = in.bytes.begin();   // just past the last byte before the block that is not a blank
  uint64_t blank_before = 0;               // 1 when the byte before the block is a blank
  for (const unsigned char* block = in.bytes.begin(); block < end; block += kLineBlock) {
    uint64_t data = vec::bits_before(block, end);
    uint64_t lf = vec::mask64(block, lf_lanes) & data;
    uint64_t blank = vec::mask64(block, ascii_space_lanes) & data & ~lf;
    uint64_t not_blank = ~blank & data;
    // Where the kept bytes of a piece that ends before bit k end: past its
    // last byte that is not a blank, or at its start. LFs count as not
    // blank, so the search stops at the LF before a piece that begins in the
    // block; one that began before it may also have begun after that byte.
    auto kept_end = [&](unsigned k) {
      uint64_t before = not_blank & vec::below(k);
      const unsigned char* kept = before ? block + vec::last_bit(before) + 1 : solid;
      return kept > piece ? kept : piece;
    };

    // The piece that reaches into the block is cut at kLinePiece bytes if no
    // LF ends it before; every later piece begins inside the block and is
    // too short to be cut in it.
    size_t taken = static_cast<size_t>(block - piece);
    size_t room = static_cast<size_t>(end - block);
    if (taken + (room < kLineBlock ? room : kLineBlock) >= kLinePiece) {
      unsigned cut = static_cast<unsigned>(kLinePiece - taken);  // 1 to 64
      if (utf8) cut = utf8_cut(block, end, cut);
      if ((lf & vec::below(cut)) == 0) {
        const unsigned char* keep = kept_end(cut);
        append_input(&out, in.bytes.part(copied, keep));
        append_byte(&out, '\n');
        copied = piece = block + cut;
      }
    }
    // An LF after a blank ends a piece whose blanks go. The blank may belong
    // to a piece cut before it, which leaves nothing to take out.
    for (uint64_t trimmed = lf & (blank << 1 | blank_before); trimmed; trimmed &= trimmed - 1) {
      unsigned at = vec::first_bit(trimmed);
      const unsigned char* keep = kept_end(at);
      append_input(&out, in.bytes.part(copied, keep));
      copied = block + at;  // the LF goes out with the bytes after it
    }

    if (lf) piece = block + vec::last_bit(lf) + 1;
    if (not_blank) solid = block + vec::last_bit(not_blank) + 1;
    blank_before = blank >> 63;
    // Bytes before the piece being read are final.
    flush_stretch(&out, &in, &copied, piece);
  }
  // The end of the data: a last piece without its LF and shorter than
  // kLinePiece is dropped.
  if (piece > copied) append_bytes(&out, copied, static_cast<size_t>(piece - copied));
  appender_close(&out);
}

}  // namespace

void trim_line_ends(Stream* in, Stream* out) { trim(in, out, false); }
void trim_utf8_line_ends(Stream* in, Stream* out) { trim(in, out, true); }
