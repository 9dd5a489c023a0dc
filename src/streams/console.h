// Standard output in text mode: what the usage screen and the failure
// messages are printed through.
#ifndef ZEB_STREAMS_CONSOLE_H_
#define ZEB_STREAMS_CONSOLE_H_

// Formats like printf and writes the result to standard output, each LF as
// CR LF and every other byte (CR included) as it is.
void console_print(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

#endif  // ZEB_STREAMS_CONSOLE_H_
