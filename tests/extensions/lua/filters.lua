-- The filter classes from scripts (run with luarun --frames 6): their registration, the shapes of
-- their results, and a chain of two filters on a multi-filter sprite in the running scene,
-- complete on its third frame update. A failed check raises, or fails the run at its end.

local t = require("harness")
local function count(...) return select("#", ...) end

local classes = { "FilteredSprite", "Filter", "RGBFilter", "TestFilter", "ZoomBlurFilter",
  "MotionBlurFilter", "FilteredSpriteWithMulti", "MaskFilter", "DropShadowFilter",
  "SingleFloatParamFilter", "BlurBaseFilter", "GaussianHBlurFilter", "ExposureFilter",
  "SharpenFilter", "HBlurFilter", "BrightnessFilter", "SaturationFilter", "HueFilter",
  "ContrastFilter", "HazeFilter", "FilteredSpriteWithOne", "GrayFilter", "GaussianVBlurFilter",
  "CustomFilter", "SepiaFilter", "VBlurFilter", "GammaFilter" }
for _, name in ipairs(classes) do t.check(type(cc[name]) == "table", "cc." .. name .. " registered") end

-- Results: creators with a count they do not take return nothing; methods without a result too.
local hue = cc.HueFilter:create(90)
t.check(tolua.type(hue) == "cc.HueFilter", "HueFilter:create(90) is a hue filter")
t.check(hue:getGLProgramState() ~= nil and hue:getProgram() ~= nil, "a created hue filter is prepared")
t.check(count(cc.HueFilter:create(1, 2)) == 0, "HueFilter:create with two numbers returns nothing")
t.check(count(hue:setParameter(10)) == 0 and count(hue:draw()) == 0, "methods return nothing")
t.check(count(hue:setParameter("x", "y")) == 0, "a wrong count is silent")
t.check(cc.SepiaFilter:create():getGLProgramState() == nil, "SepiaFilter:create() is not prepared")
t.check(cc.SepiaFilter:create(1):getGLProgramState() ~= nil, "SepiaFilter:create(1) is prepared")
t.check(cc.GrayFilter:create(0.3, 0.6, 0.1):getGLProgramState() ~= nil, "gray filters are prepared")
t.check(cc.HueFilter:new():getGLProgramState() == nil, "new makes an unprepared filter")
t.check(tolua.type(cc.CustomFilter:create("[1]")) == "cc.CustomFilter", "a custom filter of a non-object")
t.check(count(hue.setParameter(nil, 3)) == 0 and count(cc.Filter.draw(42)) == 0, "a bad self is silent")

-- A one-filter sprite over the pixels of a small render target.
local target = cc.RenderTexture:create(4, 4)
local texture = target:getSprite():getTexture()
local one = cc.FilteredSpriteWithOne:createWithTexture(texture)
t.check(tolua.type(one) == "cc.FilteredSpriteWithOne", "a one-filter sprite")
t.check(count(one:setFilter(hue)) == 0, "setFilter returns nothing")
t.check(one:getFilter() == hue and one:getFilter(5) == hue, "the first filter whatever the index")
t.check(one:getGLProgramState() == hue:getGLProgramState(), "the sprite draws with the filter's state")
one:setFilters({ cc.GrayFilter:create(), hue })
t.check(one:getFilter() == hue, "setFilters does nothing on a one-filter sprite")
one:setFilter(nil)
t.check(one:getFilter() == nil, "a nil filter clears")
t.check(cc.FilteredSpriteWithOne:create("no-such-image.png") == nil, "an unloadable image gives nil")
t.check(cc.FilteredSpriteWithMulti:create("no-such-image.png") == nil, "an unloadable image gives nil")

-- A chain of two filters, run by the frames of the running scene.
local multi = cc.FilteredSpriteWithMulti:createWithTexture(texture)
local made = cc.FilteredSpriteWithMulti:new()
t.check(multi:getTSTexture() == texture, "the source texture")
local r = multi:getTSRect()
t.check(r.width == 4 and r.height == 4, "the source rectangle is the texture's")
multi:setFilters("not a table")
t.check(#multi:getFilters() == 0, "setFilters of a non-table changes nothing")
local filters = { cc.BrightnessFilter:create(0.2), cc.RGBFilter:create(0.5, 1, 0) }
multi:setFilters(filters)
made:setFilters(filters)
t.check(#multi:getFilters() == 2 and multi:getFilters()[2] == filters[2], "the listed filters")
t.check(multi:getFilter(5) == nil, "no filter past the list")

local scene = cc.Scene:create()
scene:addChild(multi)
scene:addChild(made)
cc.Director:getInstance():runWithScene(scene)

-- What the last frame left is read at close from Lua values: the engine objects are gone by then.
local shownAt, madeBare = nil, nil
local frames = 0
cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
  frames = frames + 1
  if not shownAt and multi:getTexture() ~= nil and multi:getTexture() ~= texture then shownAt = frames end
  madeBare = made:getTexture() == nil
end, 0, false)

t.at_close(function()
  t.check(shownAt ~= nil and madeBare, "chain result shown at frame " .. tostring(shownAt))
end)
