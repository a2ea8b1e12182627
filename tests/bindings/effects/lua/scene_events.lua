-- Scenes that note their enter and exit events, for the transition tests: scene(name) makes a
-- scene whose events are kept under its name, said(name) answers them in order, joined by blanks.
local events = {}
local M = {}

function M.scene(name)
  local s = cc.Scene:create()
  events[name] = {}
  s:registerScriptHandler(function(e) table.insert(events[name], e) end)
  return s
end

function M.said(name) return table.concat(events[name], " ") end

return M
