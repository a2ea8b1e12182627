#pragma once
// The TLS library cleans itself up when the process exits, unless told not to. Worker threads
// (transfers, the web sockets' service) still run then when a script ends the program with os.exit,
// and a clean-up that frees their TLS state under them crashed the exit. Told before its first use,
// the library leaves its state to the system, which takes it back with the threads.

namespace cocos2d::network {

// The TLS library linked into the program: before its first use (any thread).
void keepLinkedTlsThroughExit();

// The TLS library that a library opened with dlopen brought in, if any: before that library's
// first use.
void keepLoadedTlsThroughExit(void* library);

}  // namespace cocos2d::network
