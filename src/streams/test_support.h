// Helpers for tests that run a pass in memory: fill a work stream, read one
// back. Built only with the tests.
#ifndef ZEB_STREAMS_TEST_SUPPORT_H_
#define ZEB_STREAMS_TEST_SUPPORT_H_

#include <cstdint>
#include <string>
#include <string_view>

// Creates (or empties) the work stream `name` and stores `bytes` in it.
void put_work_stream(const char* name, std::string_view bytes);

// The whole content of the closed work stream `name` ("" if it is missing).
std::string work_stream_bytes(const char* name);

// Runs `pass` with a reader on a work stream holding `input` and a writer on
// a fresh work stream; returns what the pass wrote. Both work streams are
// removed afterwards.
template <typename Pass>
std::string run_pass_in_memory(std::string_view input, Pass pass);

// Runs `pass` with a reader on a binary-mode disk file holding `input`, read
// `chunk` bytes at a time, and a writer on a fresh work stream; returns what
// the pass wrote. Tiny chunks make every run of input that a pass sees in
// bulk end at every possible place.
template <typename Pass>
std::string run_pass_on_chunked_file(std::string_view input, size_t chunk, Pass pass);

// Writes `bytes` to a file of the test's own and returns its path.
std::string scratch_file(std::string_view bytes);

// Printable form of bytes for failure messages: printable ASCII as it is,
// everything else as \xNN.
std::string show_bytes(std::string_view bytes);

// The UTF-8 bytes of `code_point` (below U+10000), written out here so that
// tests of the decoders and encoders do not check them against themselves.
std::string utf8_bytes(uint32_t code_point);

#include "streams/stream.h"
#include "streams/stream_testing.h"

template <typename Pass>
std::string run_pass_in_memory(std::string_view input, Pass pass) {
  put_work_stream("__test_in__", input);
  Stream* out = stream_open("__test_out__", "wb type=memory");
  Stream* in = stream_open("__test_in__", "rb type=memory");
  pass(in, out);
  stream_close(in);
  stream_close(out);
  std::string result = work_stream_bytes("__test_out__");
  stream_remove("__test_in__");
  stream_remove("__test_out__");
  return result;
}

template <typename Pass>
std::string run_pass_on_chunked_file(std::string_view input, size_t chunk, Pass pass) {
  std::string path = scratch_file(input);
  stream_set_read_chunk_limit(chunk);
  Stream* in = stream_open(path.c_str(), "rb");
  stream_set_read_chunk_limit(0);
  Stream* out = stream_open("__test_out__", "wb type=memory");
  pass(in, out);
  stream_close(in);
  stream_close(out);
  std::string result = work_stream_bytes("__test_out__");
  stream_remove("__test_out__");
  stream_remove(path.c_str());
  return result;
}

#endif  // ZEB_STREAMS_TEST_SUPPORT_H_
