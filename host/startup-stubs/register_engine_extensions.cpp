// Empty registration until the engine extensions replace this file.

#include "host/startup/registrations.h"

void register_engine_extensions() {}
