-- Animations loaded from files of both formats into the animation cache, their frames named in
-- the sprite-frame cache (format 2 names its sprite sheets itself), played by Animate over the
-- updates of an action manager (0.05 s each) and shown by name and index on a sprite.

local t = require("harness")

local sheet = "../services/fixtures/sheet.png"
local cache = cc.AnimationCache:getInstance()
local frames = cc.SpriteFrameCache:getInstance()

local function frameX(sprite) return sprite:getSpriteFrame():getRect().x end
-- walk_01.png lies at x 0 of the sheet, walk_02.png at x 32; the sprites start at x 50.
local function sprite()
  return cc.Sprite:createWithSpriteFrame(cc.SpriteFrame:create(sheet, { x = 50, y = 50, width = 4, height = 4 }))
end
local function units(animation)
  local list = {}
  for i, f in ipairs(animation:getFrames()) do list[i] = f:getDelayUnits() end
  return list
end

-- The frame x the sprite shows at each of the times given (seconds from the start).
local function played(animation, times)
  local manager, s = cc.ActionManager:new(), sprite()
  manager:addAction(cc.Animate:create(animation), s, false)
  -- The first update starts the clock: after k updates the action is at (k - 1) * 0.05 s.
  local seen, updates = {}, 0
  for i, at in ipairs(times) do
    while (updates - 1) * 0.05 < at - 1e-6 do
      manager:update(0.05)
      updates = updates + 1
    end
    seen[i] = frameX(s)
  end
  return seen
end

t.run({
  { "format 2 names its sheets, units, loops and restoring", function()
      t.equal(frames:getSpriteFrame("walk_01.png"), nil, "no sheet before the file")
      cache:addAnimations("fixtures/walk_v2.plist")
      t.check(frames:getSpriteFrame("walk_02.png") ~= nil, "the file's sprite sheet is in the frame cache")
      local walk = cache:getAnimation("walk")
      t.check(walk ~= nil, "walk is cached")
      t.close({ walk:getDelayPerUnit(), walk:getLoops(), walk:getRestoreOriginalFrame(), walk:getTotalDelayUnits() },
              { 0.1, 2, true, 3 }, "walk")
      t.close(units(walk), { 1, 2 }, "the missing frame is left out")
      t.close(walk:getFrames()[2]:getUserInfo(), { event = "step" }, "notification")
      t.close(walk:getFrames()[1]:getSpriteFrame():getRect(), { x = 0, y = 0, width = 32, height = 40 }, "first frame")
      local stand = cache:getAnimation("stand")
      t.close({ stand:getLoops(), stand:getRestoreOriginalFrame(), stand:getDuration() }, { 1, false, 0.5 }, "defaults")
    end },
  { "format 1 lists frame names of one unit at the delay", function()
      cache:addAnimations("fixtures/run_v1.plist")
      local run = cache:getAnimation("run")
      t.check(run ~= nil, "run is cached")
      t.close({ run:getDelayPerUnit(), run:getLoops(), run:getDuration() }, { 0.2, 1, 0.4 }, "run")
      t.close(units(run), { 1, 1 }, "the missing frame is left out")
      t.equal(cache:getAnimation("ghost"), nil, "an animation none of whose frames is known")
    end },
  { "a dictionary from the script", function()
      cache:addAnimationsWithDictionary({ animations = { hop = { frames = { "walk_01.png" }, delay = 0.3 } } }, "")
      t.close(units(cache:getAnimation("hop")), { 1 }, "hop")
      cache:addAnimationsWithDictionary({ animations = { bad = { delay = 1 } } }, "")
      cache:addAnimations("fixtures/none.plist")
      t.equal(cache:getAnimation("bad"), nil, "no frames, no animation")
    end },
  { "animate steps through the loaded frames", function()
      -- walk: 0.1 s on walk_01, 0.2 s on walk_02, twice, then the sprite's own frame again.
      t.close(played(cache:getAnimation("walk"), { 0.05, 0.2, 0.35, 0.5, 0.7 }), { 0, 32, 0, 32, 50 }, "walk")
      -- run: 0.2 s each, keeping its last frame.
      t.close(played(cache:getAnimation("run"), { 0.1, 0.3, 0.5 }), { 32, 0, 0 }, "run")
    end },
  { "a sprite shows an animation's frame by name and index", function()
      local s = sprite()
      s:setDisplayFrameWithAnimationName("walk", 1)
      t.equal(frameX(s), 32, "walk frame 1")
      s:setDisplayFrameWithAnimationName("walk", 0)
      t.equal(frameX(s), 0, "walk frame 0")
      s:setDisplayFrameWithAnimationName("walk", 2)
      s:setDisplayFrameWithAnimationName("nothing", 0)
      t.equal(frameX(s), 0, "an unknown animation or index changes nothing")
    end },
  { "frames of an image file or a texture rectangle", function()
      local a = cc.Animation:create()
      a:addSpriteFrameWithFile(sheet)
      a:addSpriteFrameWithTexture(cc.Director:getInstance():getTextureCache():addImage(sheet),
                                  { x = 8, y = 0, width = 8, height = 8 })
      a:addSpriteFrameWithFile("fixtures/none.png")
      local list = a:getFrames()
      t.equal(#list, 2, "frames")
      t.close(list[1]:getSpriteFrame():getRect(), { x = 0, y = 0, width = 64, height = 64 }, "the whole image")
      t.close(list[2]:getSpriteFrame():getRect(), { x = 8, width = 8 }, "the rectangle")
    end },
})
