/*
 * Holds the storage of the shared buffer, zero-filled at program start.
 */
#include "streams/token_buffer.h"

unsigned char token_buffer[kTokenBufferSize];
