#pragma once
// Helpers that the computed calls of the row files call: the shared ones in namespace rows, and
// those of one row family in rows::<family> (rows::menu in menu_rows.h for menus.lua, and so on).
// They are templates over the generated stand-in classes, which are complete only where the
// generated bindings use them.
#include "bindings/core/manual/rows_support.h"
#include "bindings/core/manual/events_rows.h"
#include "bindings/core/manual/files_rows.h"
#include "bindings/core/manual/gl_view_rows.h"
#include "bindings/core/manual/layer_rows.h"
#include "bindings/core/manual/menu_rows.h"
#include "bindings/core/manual/particle_rows.h"
