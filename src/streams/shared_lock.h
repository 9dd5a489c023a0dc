// A lock for the few things of the stream module that every work stream
// shares (the pages kept aside, the spare block), which under --web two
// threads of a run may reach at once (see driver/pipeline.cpp). Only Linux
// runs a second thread; elsewhere the lock does nothing.
//
// Taken and given back by plain calls, not by an object's lifetime: an
// object with a destructor would bring the C++ runtime's unwinding into
// every function that holds it.
#ifndef ZEB_STREAMS_SHARED_LOCK_H_
#define ZEB_STREAMS_SHARED_LOCK_H_

#if defined(__linux__)
#include <pthread.h>

inline pthread_mutex_t shared_mutex = PTHREAD_MUTEX_INITIALIZER;
inline void shared_lock() { pthread_mutex_lock(&shared_mutex); }
inline void shared_unlock() { pthread_mutex_unlock(&shared_mutex); }
#else
inline void shared_lock() {}
inline void shared_unlock() {}
#endif

#endif  // ZEB_STREAMS_SHARED_LOCK_H_
