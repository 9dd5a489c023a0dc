// The command: zeb file1 file2 [file3].
#ifndef ZEB_DRIVER_DRIVER_H_
#define ZEB_DRIVER_DRIVER_H_

// Runs the whole conversion for the command line argv[0..argc). Prints the
// usage screen (status 0) with fewer than two file names; otherwise opens the
// files, runs the six passes and returns 0, or prints one failure message
// and returns 1. Every Stream is closed on return.
int zeb_main(int argc, char** argv);

#endif  // ZEB_DRIVER_DRIVER_H_
