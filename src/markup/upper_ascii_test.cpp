#include "markup/upper_ascii.h"

#include <gtest/gtest.h>

namespace {

// Every byte value in every lane: the vector step must agree with the
// scalar twin, and the scalar twin with the mapping (only 'a'..'z' move).
TEST(UpperAscii, VectorStepMatchesScalarForEveryByte) {
  for (int base = 0; base < 256; ++base) {
    unsigned char src[16], got[16], want[16];
    for (int i = 0; i < 16; ++i) src[i] = static_cast<unsigned char>((base + i * 17) & 0xFF);
    upper16(got, src);
    upper16_scalar(want, src);
    for (int i = 0; i < 16; ++i) {
      ASSERT_EQ(got[i], want[i]) << "byte " << int(src[i]);
      int c = src[i];
      ASSERT_EQ(want[i], c >= 'a' && c <= 'z' ? c - 32 : c) << "byte " << c;
    }
  }
}

}  // namespace
