// The command: zeb [option...] file1 file2 [file3].
#ifndef ZEB_DRIVER_DRIVER_H_
#define ZEB_DRIVER_DRIVER_H_

// Runs the whole conversion for the command line argv[0..argc) (see
// command_line.h). -h, --help and --version print the usage screen or the
// version and return 0; fewer than two names give the usage screen, and an
// unknown option, an option after the names or more than three names one
// message, with status 2 and no file opened. Otherwise opens the files, runs
// the six passes and returns 0, or prints one failure message and returns 1.
// Every Stream is closed on return.
int zeb_main(int argc, char** argv);

#endif  // ZEB_DRIVER_DRIVER_H_
