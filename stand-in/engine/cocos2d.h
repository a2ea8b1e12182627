#pragma once

// Umbrella header of the engine stand-in.
#include "base/AutoreleasePool.h"
#include "base/Data.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "base/Scheduler.h"
#include "base/ScriptSupport.h"
#include "platform/FileUtils.h"
#include "2d/Node.h"
#include "2d/Sprite.h"
