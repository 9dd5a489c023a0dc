// The conversion as one sequence of steps: pass 1, the choice of code page
// and encoding, passes 2 to 6 and, with a width, the wrapping step; under
// --web, pass 1, the reader and the layout. The command, the pipeline fuzzer
// and the benchmark all run it through run_pipeline, so that none of them
// chains the passes on its own.
#ifndef ZEB_DRIVER_PIPELINE_H_
#define ZEB_DRIVER_PIPELINE_H_

#include <cstddef>
#include <cstdint>

#include "encoding/encoding.h"
#include "streams/stream.h"

// What one conversion does: everything the command line decides about a run
// that converts, handed down from the command line to the passes. Each pass
// takes what it needs of it as arguments.
struct RunPlan {
  // --to=437 or --to=850; 0: the code page of the locale or console, asked
  // for once pass 2's streams are open.
  uint32_t code_page = 0;
  // --from: how the text's bytes from 0x80 up are read (kRaw, kUtf8 or
  // kWindows1252); with `detect_encoding` the page decides instead, as
  // detect_encoding() reads it, before pass 2 takes its input.
  Encoding encoding = Encoding::kRaw;
  bool detect_encoding = false;
  // --web: markup and references read as a browser of today reads them.
  bool web = false;
  // --wrap=N: the console's width in columns, kNarrowestWrap to
  // kWidestWrap; 0 wraps nothing.
  unsigned wrap_width = 0;
  // --to=utf-8: the text is written in UTF-8 (code_page is then 437, whose
  // tables the references keep).
  bool utf8 = false;
  // --main (with web): only the page's main content, the article a reader
  // came for (web/main_content.h).
  bool main_content = false;
  // --refs (with web): the links numbered in the text and listed at its end
  // (layout/web_layout.h); the link file then holds the list's URLs.
  bool refs = false;
  // --base=URL (with web): the page's own URL, an absolute one, which its
  // links are resolved against; null when not given.
  const char* base = nullptr;
};

// The three files of a run, opened by the caller in this order (file1 for
// reading, file2 and file3 for writing), and their names as typed, which the
// failure messages print.
struct RunFiles {
  Stream* file1;
  Stream* file2;
  Stream* file3;  // the link file; null without one
  const char* name1;
  const char* name2;
  const char* name3;
};

// Lets a caller look on: `started` is called before each pass reads its
// first byte and `ended` once it has ended and its output is closed, with
// the pass's number in the run (0 for pass 1) and the name of the work
// stream it wrote, which still holds every byte then (null for the pass that
// writes file2). Either may be null.
struct PipelineWatch {
  void (*started)(void* context, size_t step);
  void (*ended)(void* context, size_t step, const char* written);
  void* context;
};

// Runs the conversion that `plan` describes from file1 to file2 (and file3):
// opens "__null_tmp__" and the work streams after it, runs each pass and
// hands its output to the next. Returns 0 when the text, and the links with
// a file3, have reached their files; the three files and every work stream
// it opened are closed then, and "__tmp__" is removed. On any failure prints
// the one message that names it (on the console, see streams/console.h),
// closes every Stream of the process and returns 1.
//
// Under --web the steps after pass 1 are the reader (step 1), which reads
// "__null_tmp__" into a document and writes the link file from it, the
// layout (step 2), which writes "__tmpc__", and the step that writes
// "__tmpc__" to file2 (step 3); the reader writes no work stream, and its
// watcher is told null. Memory that runs out for the document is told as
// " __tmp__ could not be written", for the lines as " __tmpc__ could not be
// written", and file2 is then left as it was opened.
int run_pipeline(const RunPlan& plan, const RunFiles& files, const PipelineWatch* watch = nullptr);

// Ends a run that failed before the pipeline: prints `message`, a format
// with one %s for `name`, closes every Stream of the process and returns 1.
int fail_run(const char* message, const char* name);

#endif  // ZEB_DRIVER_PIPELINE_H_
