// The conversion as one sequence of steps: pass 1, the choice of code page
// and encoding, passes 2 to 6 and, with a width, the wrapping step. The
// command, the pipeline fuzzer and the benchmark all run it through
// run_pipeline, so that none of them chains the passes on its own.
#ifndef ZEB_DRIVER_PIPELINE_H_
#define ZEB_DRIVER_PIPELINE_H_

#include <cstddef>

#include "driver/run_plan.h"
#include "streams/stream.h"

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
// a file3, have reached their files. On any failure prints the one message
// that names it (on the console, see streams/console.h) and returns 1. Every
// Stream of the process is closed on return, the three files included; of
// the work streams only "__tmp__" is removed, and only after success.
int run_pipeline(const RunPlan& plan, const RunFiles& files, const PipelineWatch* watch = nullptr);

// Ends a run that failed before the pipeline: prints `message`, a format
// with one %s for `name`, closes every Stream of the process and returns 1.
int fail_run(const char* message, const char* name);

#endif  // ZEB_DRIVER_PIPELINE_H_
