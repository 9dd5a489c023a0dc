/*
 * Hands the command line to `zeb_main` and returns its result as the exit status.
 */
#include "driver/driver.h"

int main(int argc, char** argv) { return zeb_main(argc, argv); }
