// Fuzz target: the reader of character references as browsers read them.
// Every '&' of the input is read as in text and as in an attribute value,
// from a copy of the input in memory of exactly its size, so that a read
// past the end is a fault the sanitizer reports.
//
// Checked for every reference:
//   - it takes no byte past the end, and none or at least three ("&lt");
//   - it stands for one or two code points when it takes bytes, each from
//     U+0001 to U+10FFFF and none a surrogate;
//   - read in an attribute value it is the same reference, or none;
//   - the bytes it took, read again on their own, give the same reference:
//     what follows a reference can end it but never change what it is.
// A violation aborts, which libFuzzer and the replay report as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "entities/web_reference.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "web_reference_fuzzer: %s\n", what);
  std::abort();
}

bool same(const WebReference& a, const WebReference& b) {
  if (a.length != b.length || a.count != b.count) return false;
  for (size_t i = 0; i < a.count; ++i) {
    if (a.code_points[i] != b.code_points[i]) return false;
  }
  return true;
}

// A copy of `size` bytes in memory of exactly that size.
std::unique_ptr<unsigned char[]> exact_copy(const unsigned char* data, size_t size) {
  std::unique_ptr<unsigned char[]> copy(new unsigned char[size]);
  if (size > 0) std::memcpy(copy.get(), data, size);
  return copy;
}

void check_one(const unsigned char* amp, const unsigned char* end, bool in_attribute) {
  WebReference ref = read_web_reference(amp, end, in_attribute);
  check(ref.length <= static_cast<size_t>(end - amp), "a reference took bytes past the end");
  check(ref.length == 0 || ref.length >= 3, "a reference of one or two bytes");
  check(ref.length == 0 ? ref.count == 0 : ref.count == 1 || ref.count == 2,
        "a reference stands for no code point or more than two, or a non-reference for some");
  for (size_t i = 0; i < ref.count; ++i) {
    uint32_t c = ref.code_points[i];
    check(c != 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "a code point that is NUL, a surrogate or past U+10FFFF");
  }
  if (ref.length == 0) return;
  std::unique_ptr<unsigned char[]> taken = exact_copy(amp, ref.length);
  WebReference alone = read_web_reference(taken.get(), taken.get() + ref.length, in_attribute);
  check(same(ref, alone), "the bytes a reference took, read alone, give another one");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<unsigned char[]> input = exact_copy(data, size);
  const unsigned char* end = input.get() + size;
  for (const unsigned char* p = input.get(); p < end; ++p) {
    if (*p != '&') continue;
    check_one(p, end, false);
    check_one(p, end, true);
    WebReference text = read_web_reference(p, end, false);
    WebReference attribute = read_web_reference(p, end, true);
    check(attribute.length == 0 || same(text, attribute), "an attribute value reads another reference than text");
  }
  return 0;
}
