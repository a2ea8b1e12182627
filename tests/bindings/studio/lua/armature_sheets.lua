-- An exported armature file lists the sprite sheets its displays' frames come from
-- ("config_file_path" of fixtures/sheeted/rig.json, beside the file). Added by its path alone, the
-- file loads them, and its bone shows the blue half of the sheet, an 8 x 8 block about (20, 20);
-- added with a sheet named by the script, it loads that one instead. Removing the file removes
-- the frames of its sheets. Run with --frames 3.

local W, H = 40, 40
local t = require("harness")
if not t.gl_view(W, H) then return end

local manager = ccs.ArmatureDataManager:getInstance()
local frames = cc.SpriteFrameCache:getInstance()

manager:addArmatureFileInfo("", "", "fixtures/sheeted/rig.json")
t.check(not manager:isAutoLoadSpriteFile(), "a sheet named by the script: the file's are not loaded")
t.check(frames:getSpriteFrame("blue.png") == nil, "no frame of the listed sheet")
manager:removeArmatureFileInfo("fixtures/sheeted/rig.json")

manager:addArmatureFileInfo("fixtures/sheeted/rig.json")
t.check(manager:isAutoLoadSpriteFile(), "a file added by its path alone loads its sheets")
t.check(frames:getSpriteFrame("blue.png") ~= nil, "the listed sheet's frames are cached")

local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({ r = 0, g = 128, b = 0, a = 255 }, W, H))
scene:addChild(ccs.Armature:create("sheeted"))
local shots = t.read_frames(scene, W, H)
cc.Director:getInstance():runWithScene(scene)

t.at_frames({
  [3] = function()
    local blue = function(r, g, b) return r < 10 and g < 10 and b > 245 end
    t.close(t.pixel_box(shots[2], W, blue, 0, 0, W, H), { x0 = 16, y0 = 16, x1 = 23, y1 = 23 },
            "the bone shows the sheet's blue frame")
    manager:removeArmatureFileInfo("fixtures/sheeted/rig.json")
    t.check(frames:getSpriteFrame("blue.png") == nil, "removing the file removes its sheets' frames")
    t.done()
  end,
})
