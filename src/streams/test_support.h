// Helpers for tests that run a pass in memory: fill a work stream, read one
// back. Built only with the tests.
#ifndef ZEB_STREAMS_TEST_SUPPORT_H_
#define ZEB_STREAMS_TEST_SUPPORT_H_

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

// Printable form of bytes for failure messages: printable ASCII as it is,
// everything else as \xNN.
std::string show_bytes(std::string_view bytes);

#include "streams/stream.h"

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

#endif  // ZEB_STREAMS_TEST_SUPPORT_H_
