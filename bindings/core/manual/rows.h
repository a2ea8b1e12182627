#pragma once
// Helpers that the computed calls of the text, menu, layer, shader, particle and tile-map row
// files call. They are templates over the generated stand-in classes, which are complete only
// where the generated bindings use them.
#include "bindings/core/manual/rows_support.h"
#include "bindings/core/manual/label_rows.h"
#include "bindings/core/manual/layer_rows.h"
#include "bindings/core/manual/menu_rows.h"
#include "bindings/core/manual/shader_rows.h"
#include "bindings/core/manual/particle_rows.h"
#include "bindings/core/manual/tmx_rows.h"
#include "bindings/core/manual/streak_rows.h"
