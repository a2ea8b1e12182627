-- Work waiting for the main thread when the program ends before another frame runs (run with
-- --frames 0): an assets update whose worker has already queued its last notice, an HTTP request
-- whose worker has failed before a frame polled it, and a 3D sprite loaded for a callback of the
-- next frame; with the argument "stalled" also an update and a request whose workers are still
-- waiting on a server that accepted the connection and never answers. Each
-- holds engine objects, among them nodes that hold the scheduler holding the queue. The end of
-- the program must stop the worker at once and free them all: in the sanitizer build
-- LeakSanitizer fails this test on any of them left. (Run apart: a worker left running keeps
-- what it reaches alive in LeakSanitizer's eyes and would hide the others' leaks.)
local t = require("harness")
local socket = require("socket")
local lfs = require("lfs")

local storage = os.tmpname()
os.remove(storage)

-- Ends at once: the version file is missing.
local failing = cc.AssetsManager:new("file://" .. storage .. "/p.zip", "file://" .. storage .. "/v",
  storage .. "/a")
failing:setDelegate(function() error("no frame runs the notice") end, 2)
failing:update()

-- Fails at once: no such protocol.
local request = cc.HTTPRequest:createWithUrl(function(event)
  if event.name ~= "progress" then error("no frame reports the end") end
end, "file://" .. storage, 0)
t.equal(request:start(), true, "started")

-- Connected and never answered (the listener accepts nothing).
if arg[1] == "stalled" then
  local server = assert(socket.bind("127.0.0.1", 0))
  local _, port = server:getsockname()
  local base = "http://127.0.0.1:" .. port
  local stalled = cc.AssetsManager:new(base .. "/p.zip", base .. "/v", storage .. "/b")
  stalled:update()
  cc.HTTPRequest:createWithUrl(function() end, base .. "/r", 0):start()
end

t.equal(cc.Sprite3D:createAsync("../../bindings/3d/fixtures/box.obj", function()
  error("no frame runs the callback")
end), cc.Sprite3D, "createAsync")

-- The failing worker's notice is queued well within this.
socket.sleep(0.3)
t.equal(failing:getVersion(), "", "the failed update recorded no version")
for _, folder in ipairs({ "/a", "/b", "" }) do lfs.rmdir(storage .. folder) end
