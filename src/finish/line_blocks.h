// How the line finishing passes walk their input: 64 bytes at a time, each
// block turned into bit masks (bit k for the block's byte k) of the bytes
// that matter, and the bytes they leave as they are copied in long
// stretches.
#ifndef ZEB_FINISH_LINE_BLOCKS_H_
#define ZEB_FINISH_LINE_BLOCKS_H_

#include <cstddef>
#include <cstdint>

#include "bytes/vec.h"
#include "streams/appender.h"
#include "streams/whole_input.h"

constexpr size_t kLineBlock = 64;  // the bytes of one vec::mask64

// Writes the bytes from *copied up to `final` once a stretch of them has
// gathered, and tells the input that it may give back what lies before the
// bytes still to be written.
inline void flush_stretch(Appender* out, WholeInput* in, const unsigned char** copied, const unsigned char* final) {
  if (static_cast<size_t>(final - *copied) >= kCopyStretch) {
    append_bytes(out, *copied, static_cast<size_t>(final - *copied));
    *copied = final;
  }
  whole_input_passed(in, *copied);
}

inline vec::Lanes lf_lanes(vec::Bytes v) { return vec::eq(v, '\n'); }

#endif  // ZEB_FINISH_LINE_BLOCKS_H_
