#pragma once
// The custom-event listener lives with the other listeners.
#include "base/EventListener.h"
