// Standard output in text mode: what the usage screen and the failure
// messages are printed through, or standard error when the program writes
// its data to standard output.
#ifndef ZEB_STREAMS_CONSOLE_H_
#define ZEB_STREAMS_CONSOLE_H_

// Formats like printf and writes the result to standard output (or standard
// error, see below), each LF as CR LF and every other byte (CR included) as
// it is. True when every byte was written; false when the stream was closed
// when the program started or a write failed.
bool console_print(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Whether console_print writes to standard error instead of standard output
// from now on (for a run whose data goes to standard output).
void console_to_standard_error(bool on);

#endif  // ZEB_STREAMS_CONSOLE_H_
