-- A step keyed to a frame before the steps' first call (frame 2: a script function's first update
-- only starts its clock) would never run: the harness fails the run and names the step. The test
-- passes on that report (run with --frames 3).
local t = require("harness")

t.at_frames({
  [1] = function() end,
  [3] = function() t.done() end,
})
