// What one conversion does: everything the command line decides about a run
// that converts, handed down from the command line to the passes. Each pass
// takes what it needs of it as arguments.
#ifndef ZEB_DRIVER_RUN_PLAN_H_
#define ZEB_DRIVER_RUN_PLAN_H_

#include <cstdint>

#include "encoding/encoding.h"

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
};

#endif  // ZEB_DRIVER_RUN_PLAN_H_
