-- Every scene transition over the director's frames of 0.1 s (luarun --frames 520), one after
-- another, each lasting 1 s: the scenes at the start, at chosen steps and at the end, where the
-- incoming scene runs at its plain position, scale, rotation and opacity and the outgoing one is
-- hidden. The transition takes effect at the end of the frame that asks for it; its actions step
-- from the next frame on, at 0 s, so step k of a case is k / 10 s into it.

luarun.seedRandom(5)
local t = require("harness")
local check = t.later
local EPS = 0.05  -- positions, scales and angles within 0.05 unless a case says otherwise

local director = cc.Director:getInstance()
director:setAnimationInterval(0.1)
local W, H = 960, 640
local eased = math.sqrt(0.5)  -- an ease-out of rate 2 half-way through

local function at(node, x, y) return t.near(node:getPositionX(), x, EPS) and t.near(node:getPositionY(), y, EPS) end
-- The i-th child of a transition after its default camera.
local function child(tr, i)
  local n = 0
  for _, c in ipairs(tr:getChildren()) do
    if tolua.type(c) ~= "cc.Camera" then
      n = n + 1
      if n == (i or 1) then return c end
    end
  end
end
local function gridOf(tr) local c = child(tr); return c and c.getGrid and c:getGrid() end
local function gridIs(tr, kind, w, h)
  local g = gridOf(tr)
  if not g or tolua.type(g) ~= kind or not g:isActive() then return false end
  local s = g:getGridSize()
  return s.width == w and s.height == h
end

local function moves(name, fx, fy)
  return { name, { [0] = function(i) return at(i, fx * W, fy * H) end,
                   [5] = function(i) return at(i, fx * W * (1 - eased), fy * H * (1 - eased)) end } }
end
local function slides(name, fx, fy)
  local dx, dy = fx * (W - 0.5), fy * (H - 0.5)
  return { name, { [0] = function(i, o) return at(i, dx, dy) and at(o, 0, 0) end,
                   [5] = function(i, o) return at(i, dx * (1 - eased), dy * (1 - eased)) and at(o, -dx * eased, -dy * eased) end } }
end
local function flips(name, zoom)
  return { name, { [0] = function(i, o) return not i:isVisible() and o:isVisible() and (not zoom or t.near(i:getScale(), 0.5, EPS)) end,
                   [3] = function(i, o) return not i:isVisible() and (not zoom or t.near(o:getScale(), 0.7, EPS)) end,
                   [8] = function(i, o) return i:isVisible() and not o:isVisible() and (not zoom or t.near(i:getScale(), 0.8, EPS)) end } }
end
local function tiles(name, kind, w, h)
  return { name, { [3] = function(i, o, tr) return gridIs(tr, kind, w, h) end } }
end
local function wipe(name, kind, reverse, from)
  return { name, { [0] = function(i, o, tr)
    local p = child(tr)
    return tolua.type(p) == "cc.ProgressTimer" and p:getType() == kind and p:isReverseDirection() == reverse and t.near(p:getPercentage(), from, EPS)
  end, [5] = function(i, o, tr) return t.near(child(tr):getPercentage(), 50, EPS) end } }
end

local cases = {
  moves("TransitionMoveInL", -1, 0), moves("TransitionMoveInR", 1, 0), moves("TransitionMoveInT", 0, 1),
  moves("TransitionMoveInB", 0, -1),
  slides("TransitionSlideInL", -1, 0), slides("TransitionSlideInR", 1, 0), slides("TransitionSlideInT", 0, 1),
  slides("TransitionSlideInB", 0, -1),
  { "TransitionShrinkGrow", { [0] = function(i, o) return t.near(i:getScale(), 0.001, 1e-3) and t.near(o:getScale(), 1, EPS) end,
                              [5] = function(i, o) return t.near(i:getScale(), 0.001 + 0.999 * eased, 1e-2) and t.near(o:getScale(), 1 - 0.99 * eased, 1e-2) end } },
  { "TransitionRotoZoom", { [0] = function(i, o) return t.near(i:getScale(), 0.001, 1e-3) and t.near(o:getRotation(), 0, EPS) end,
                            [5] = function(i, o) return t.near(o:getScale(), 0.001, 1e-3) and t.near(o:getRotation(), 720, EPS) and t.near(i:getScale(), 0.001, 1e-3) end,
                            [8] = function(i) return t.near(i:getRotation(), -720 * 0.6, EPS) end } },
  { "TransitionJumpZoom", { [0] = function(i, o) return t.near(i:getScale(), 0.5, EPS) and at(i, W, 0) and at(o, 0, 0) end,
                            [5] = function(i, o) return t.near(o:getScale(), 0.5, EPS) and at(o, -W, 0) and at(i, W, 0) end,
                            [8] = function(i) return t.near(i:getScale(), 0.6, EPS) and at(i, 0, 0) end } },
  flips("TransitionFlipX"), flips("TransitionFlipY"), flips("TransitionFlipAngular"),
  flips("TransitionZoomFlipX", true), flips("TransitionZoomFlipY", true), flips("TransitionZoomFlipAngular", true),
  { "TransitionFade", { [2] = function(i, o, tr) return not i:isVisible() and o:isVisible() and t.near(child(tr):getOpacity(), 102, 1) end,
                        [8] = function(i, o, tr) return i:isVisible() and not o:isVisible() and t.near(child(tr):getOpacity(), 102, 1) end } },
  -- The cross-fade's layer holds the pictures of the incoming and the outgoing scene; the outgoing
  -- one fades out.
  { "TransitionCrossFade", { [5] = function(i, o, tr)
      local pictures = child(tr):getChildren()
      return i:isVisible() and #pictures == 2 and t.near(pictures[2]:getSprite():getOpacity(), 127, 1)
    end } },
  { "TransitionSplitCols", { [2] = function(i, o, tr) return not i:isVisible() and gridIs(tr, "cc.TiledGrid3D", 3, 1) end,
                             [8] = function(i, o, tr) return i:isVisible() and gridIs(tr, "cc.TiledGrid3D", 3, 1) end } },
  { "TransitionSplitRows", { [2] = function(i, o, tr) return not i:isVisible() and gridIs(tr, "cc.TiledGrid3D", 1, 3) end } },
  tiles("TransitionTurnOffTiles", "cc.TiledGrid3D", 18, 12), tiles("TransitionFadeTR", "cc.TiledGrid3D", 18, 12),
  tiles("TransitionFadeBL", "cc.TiledGrid3D", 18, 12), tiles("TransitionFadeUp", "cc.TiledGrid3D", 18, 12),
  tiles("TransitionFadeDown", "cc.TiledGrid3D", 18, 12),
  { "TransitionPageTurn", { [3] = function(i, o, tr) return gridIs(tr, "cc.Grid3D", 16, 12) end } },
  wipe("TransitionProgressRadialCCW", 0, false, 100), wipe("TransitionProgressRadialCW", 0, true, 100),
  wipe("TransitionProgressHorizontal", 1, false, 100), wipe("TransitionProgressVertical", 1, false, 100),
  wipe("TransitionProgressInOut", 1, false, 0), wipe("TransitionProgressOutIn", 1, false, 100),
  { "TransitionScene", {} },
}

local current, caseIndex, startFrame, out, incoming, transition = cc.Scene:create(), 0, 0, nil, nil, nil
director:runWithScene(current)

local function nextCase()
  caseIndex = caseIndex + 1
  local c = cases[caseIndex]
  if not c then
    t.done()
    return
  end
  out, incoming = current, cc.Scene:create()
  local make = cc[c[1]]
  transition = c[1] == "TransitionPageTurn" and make:create(1, incoming, false) or make:create(1, incoming)
  director:replaceScene(transition)
  startFrame = t.frame()
end

t.every_frame(function(frame)
  if caseIndex == 0 then
    if frame == 2 then nextCase() end
    return
  end
  local c = cases[caseIndex]
  local step = frame - startFrame - 1
  local probe = c[2][step]
  if probe then check(probe(incoming, out, transition), c[1] .. " at step " .. step) end
  if step >= 0 and step <= 10 then
    check(rawequal(director:getRunningScene(), transition), c[1] .. " runs at step " .. step)
  end
  if step == 10 then
    -- The last step has finished the transition; the director changes scenes at the frame's end.
    local i = incoming
    check(i:getPositionX() == 0 and i:getPositionY() == 0 and i:getScale() == 1 and i:getRotation() == 0
          and i:isVisible() and i:getOpacity() == 255, c[1] .. ": the incoming scene ends at its plain state")
    check(not out:isVisible(), c[1] .. ": the outgoing scene ends hidden")
  elseif step == 11 then
    check(rawequal(director:getRunningScene(), incoming), c[1] .. ": the incoming scene runs at the end")
    current = incoming
    nextCase()
  end
end)
