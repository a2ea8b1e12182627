-- Faults the hostile walk found, one case each: the call that crashed the host (or tripped the
-- sanitizers) now answers as the scripts expect.
local t = require("harness")

t.run({
  { "an engine object Lua takes is released by its box, never deleted under its parent", function()
    for _, class in ipairs({ cc.GLNode, cc.Node, cc.Sprite, cc.Layer }) do
      local parent = cc.Node:create()
      parent:retain()
      local child = class:create()
      child:setTag(7)
      parent:addChild(child)
      local before = child:getReferenceCount()
      assert(tolua.takeownership(child) == true and tolua.takeownership(child) == false, "taken once")
      assert(child:getReferenceCount() == before + 1, "the box holds a reference")
      child = nil
      collectgarbage()
      collectgarbage()
      local again = parent:getChildByTag(7)
      assert(again and again:getTag() == 7, "the child lives on under its parent")
      assert(again:getReferenceCount() == before, "the box's reference was given back")
      -- Given up again: the object lives on through its parent, under the same box.
      local kept = class:create()
      parent:addChild(kept, 0, 8)
      assert(tolua.takeownership(kept) and tolua.releaseownership(kept), "taken and given up")
      collectgarbage()
      assert(rawequal(parent:getChildByTag(8), kept), "the box stays the object's")
      parent:release()
    end
  end },
  { "a stepper repeating through a frame of any length steps a bounded number of times", function()
    local stepper = cc.ControlStepper:create(cc.Sprite:create(), cc.Sprite:create())
    stepper:setMaximumValue(1e9)
    stepper:startAutorepeat()
    for _, dt in ipairs({ 1e300, 0 / 0, -math.huge, math.huge, 0.35 }) do stepper:update(dt) end
    assert(stepper:getValue() <= 2000 + 3, "value " .. stepper:getValue())
    stepper:stopAutorepeat()
  end },
  { "a progress timer keeps a kind outside its two as given", function()
    local timer = cc.ProgressTimer:create(cc.Sprite:create())
    for _, c in ipairs({ { 7, 7 }, { -3, -3 }, { 2 ^ 31, -2 ^ 31 }, { 0 / 0, -2 ^ 31 } }) do
      timer:setType(c[1])
      assert(timer:getType() == c[2], string.format("setType(%s) reads back %s", tostring(c[1]), timer:getType()))
    end
    timer:setType(1)
    assert(timer:getType() == 1, "the bar kind reads back")
  end },
  { "a grid asked for the nodes under a far point or NaN answers without overflow", function()
    local grid = AStarNodeGrid:create(5, 5)
    for _, p in ipairs({ { -2 ^ 31, -2 ^ 31 }, { 2 ^ 31, 3 }, { 1e308, -1e308 }, { 0 / 0, 2 }, { -math.huge, 0 } }) do
      local ok, nodes = pcall(grid.getNodesUnderPoint, grid, p[1], p[2])
      assert(ok and tolua.type(nodes) == "CCArray" and nodes:count() == 0,
        "getNodesUnderPoint(" .. p[1] .. ", " .. p[2] .. "): " .. tostring(nodes))
    end
  end },
  { "a grid's barrier test from a far point answers without overflow", function()
    local grid = AStarNodeGrid:create(3, 3)
    for x = 0, 2 do for y = 0, 2 do grid:setWalkable(x, y, not (x == 2 and y == 1)) end end
    assert(grid:hasBarrier(-2 ^ 31, 0, 1, 0) == false, "free row 0")
    assert(grid:hasBarrier(2, -2 ^ 31, 2, 2) == true, "column 2 holds the wall")
  end },
  { "a grid too large is refused", function()
    t.fails("2147483647 x 2147483647 cells is more than", AStarNodeGrid.create, AStarNodeGrid, 2 ^ 31 - 1, 2 ^ 31 - 1)
  end },
  { "numbers beyond the int range reach the hand-written bindings as the smallest int", function()
    local scheduler = cc.Director:getInstance():getScheduler()
    for _, v in ipairs({ 0 / 0, 1e300, -1e300, 2 ^ 64 }) do
      scheduler:unscheduleScriptEntry(v)  -- no entry has such an id: nothing happens
      local listener = cc.EventListenerTouchOneByOne:create()
      listener:registerScriptHandler(function() end, v)  -- no such kind: not kept
    end
    local layer = cc.TMXTiledMap:create("../../bindings/text/fixtures/field.tmx"):getLayer("ground")
    layer:setTiles({ 0 / 0, 1e300, -1e300, 2 ^ 32 + 5 })
    assert(layer:getTileGIDAt({ x = 3, y = 0 }) == 5, "a tile id keeps the low 32 bits")
    local walkable = { { 0 / 0, 1e300 }, { -1e300, 2 ^ 31 } }
    local finder = NewAStar:new()
    finder:setWalkableGrid(walkable, nil)
    assert(finder:clickPosConvertToIndex(2 ^ 31 - 1) == 134217728, "the largest int converts")
  end },
  { "numbers beyond any int (NaN, infinities, 1e300) reach the engine's whole-number conversions held", function()
    local sprite = cc.Sprite:create()
    local atlas = cc.TileMapAtlas:new()
    local shuffle = cc.ShuffleTiles:create(1, { width = 2, height = 2 }, 1)
    local contact = cc.EventListenerPhysicsContact:create()
    local socket = assert(cc.WebSocket:create("ws://127.0.0.1:9"))
    local request = cc.XMLHttpRequest:new()
    local label = cc.LabelTTF:create("a", "Arial", 12)
    local uses = {
      { "a colour tile at a far position is none", function(v)
        local c = atlas:getTileAt({ x = v, y = -v })
        assert(c.r == 0 and c.g == 0 and c.b == 0, "no tile")
        atlas:setTile({ r = 1, g = 1, b = 1 }, { x = v, y = v })
      end },
      { "a shuffled tile at a far position does not move", function(v)
        local d = shuffle:getDelta({ width = v, height = v })
        assert(d.width == 0 and d.height == 0 or v ~= v, "no move")
      end },
      { "a contact handler of a kind beyond the ints is not kept", function(v)
        contact:registerScriptHandler(function() end, v)
      end },
      { "a socket handler of a kind beyond the ints is not kept", function(v)
        socket:registerScriptHandler(function() end, v)
        socket:unregisterScriptHandler(v)
      end },
      { "a request's response type", function(v)
        request.responseType = v
      end },
      { "a TrueType label's size, alignment and width", function(v)
        cc.Label:createWithTTF({ fontFilePath = "none.ttf", fontSize = 12 }, "a", v, v)
        cc.Label:createWithTTF("a", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", v)
      end },
      { "a widget's TrueType title and text size", function(v)
        local ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
        local text = ccui.Text:create("a", ttf, 12)
        text:setFontSize(v)
        text:setFontName(ttf)
        local button = ccui.Button:create()
        button:setTitleFontName(ttf)
        button:setTitleFontSize(v)
      end },
      { "a system-font label's size read back and its stroke", function(v)
        label:setFontSize(v)
        label:getTextDefinition()
        label:enableStroke({ r = 1, g = 2, b = 3 }, v, true)
        label:disableShadow(true)
      end },
      { "a text texture's size", function(v)
        cc.Texture2D:new():initWithString("abc", "Arial", v, { width = 0, height = 0 }, 0, 0)
      end },
      { "a fade stepped far outside its time is held at an end", function(v)
        local fade = cc.FadeTo:create(1, 0)
        sprite:setOpacity(255)
        fade:startWithTarget(sprite)
        fade:update(v)
        assert(sprite:getOpacity() == 0 or sprite:getOpacity() == 255, "opacity " .. sprite:getOpacity())
      end },
      { "a tint stepped far outside its time", function(v)
        local tint = cc.TintTo:create(1, 10, 20, 30)
        tint:startWithTarget(sprite)
        tint:update(v)
        tint:update(1)
        local c = sprite:getColor()
        assert(c.r == 10 and c.g == 20 and c.b == 30, "the tint still reaches its colour")
      end },
    }
    for _, use in ipairs(uses) do
      for _, v in ipairs({ 0 / 0, math.huge, -math.huge, 1e300, -1e300, 2 ^ 53, -2 ^ 31 - 1, 2 ^ 31 - 1 }) do
        local ok, err = pcall(use[2], v)
        assert(ok, use[1] .. " with " .. tostring(v) .. ": " .. tostring(err))
      end
    end
    socket:close()
  end },
  { "a node held only by the actions it runs lives through its own cleanup", function()
    local director = cc.Director:getInstance()
    if not director:getRunningScene() then director:runWithScene(cc.Scene:create()) end
    director:mainLoop()
    for _, make in ipairs({ function() return cc.Node:create() end, function() return ccui.Button:create() end,
      function() return cc.Scene:create() end }) do
      local node = make()
      local cleaned = 0
      node:registerScriptHandler(function(event) if event == "cleanup" then cleaned = cleaned + 1 end end)
      node:addChild(cc.Node:create())
      node:runAction(cc.TargetedAction:create(node, cc.MoveBy:create(1, { x = 1, y = 1 })))
      director:mainLoop()  -- the pool lets go: the action's hold on its target is the node's last
      node:cleanup()
      assert(cleaned == 1, "the node heard its cleanup")
      assert(node:getNumberOfRunningActions() == 0, "its actions are stopped")
      director:mainLoop()
      assert(tolua.isnull(node), "the node goes with the frame's autoreleased objects")
    end
  end },
  { "a node whose user object holds it takes a new one", function()
    local director = cc.Director:getInstance()
    if not director:getRunningScene() then director:runWithScene(cc.Scene:create()) end
    for _, makes in ipairs({ { cc.Node, cc.Scene }, { cc.Sprite, cc.Node }, { cc.Node, cc.Node } }) do
      local a, b = makes[1]:create(), makes[2]:create()
      a:setUserObject(b)
      b:setUserObject(a)
      local next = cc.Node:create()
      next:retain()
      director:mainLoop()  -- the pool lets go: each is held by the other alone
      assert(not tolua.isnull(a) and not tolua.isnull(b), "the pair holds itself")
      local before = next:getReferenceCount()
      a:setUserObject(next)  -- lets go of b, whose end lets go of a
      assert(tolua.isnull(a) and tolua.isnull(b), "the pair went")
      assert(next:getReferenceCount() == before, "the new user object was given back with its holder")
      next:release()
    end
  end },
  { "an object whose held node holds it back takes a new node", function()
    local director = cc.Director:getInstance()
    if not director:getRunningScene() then director:runWithScene(cc.Scene:create()) end
    local keyed = cc.Node:create()  -- the node a scene-builder manager keys its objects by
    director:getRunningScene():addChild(keyed)
    local holders = {
      { "a list's item model", function() return ccui.ListView:create() end, "setItemModel", ccui.Button },
      { "a call's target", function() return cc.CallFunc:create(function() end) end, "setTargetCallback", cc.Node },
      { "a timeline's node", function() return ccs.Timeline:create() end, "setNode", cc.Node },
      { "a key frame's node", function() return ccs.VisibleFrame:create() end, "setNode", cc.Node },
      { "a render component's node", function() return ccs.ComRender:create() end, "setNode", cc.Node },
      { "a menu item's normal image", function() return cc.MenuItemSprite:create(cc.Node:create(), cc.Node:create(), cc.Node:create()) end, "setNormalImage", cc.Node },
      { "a menu item's selected image", function() return cc.MenuItemSprite:create(cc.Node:create(), cc.Node:create(), cc.Node:create()) end, "setSelectedImage", cc.Node },
      { "a menu item's disabled image", function() return cc.MenuItemSprite:create(cc.Node:create(), cc.Node:create(), cc.Node:create()) end, "setDisabledImage", cc.Node },
      { "a menu item's label", function() return cc.MenuItemLabel:create(cc.Node:create()) end, "setLabel", cc.Node },
      { "a timeline node's root", function()
        return ccs.ActionTimelineNode:create(cc.Node:create(), ccs.ActionTimeline:create())
      end, "setRoot", cc.Node },
      { "a rich element's node", function()
        return ccui.RichElementCustomNode:create(1, { r = 255, g = 255, b = 255 }, 255, cc.Node:create())
      end, function(holder, node) holder:init(1, { r = 255, g = 255, b = 255 }, 255, node) end, cc.Node },
      -- The action holds a track, whose node holds the timeline node.
      { "a timeline node's action", function()
        return ccs.ActionTimelineNode:create(cc.Node:create(), ccs.ActionTimeline:create())
      end, "setActionTimeline", ccs.ActionTimeline, function(action, holder)
        local track, node = ccs.Timeline:create(), cc.Node:create()
        track:setNode(node)
        node:setUserObject(holder)
        action:addTimeline(track)
      end },
      { "an action object's call", function() return ccs.ActionObject:new() end, function(holder, call)
        holder:play(call)
      end, function() return cc.CallFunc:create(function() end) end, function(call, holder)
        local target = cc.Node:create()
        call:setTargetCallback(target)
        target:setUserObject(holder)
      end },
      { "a scene-builder manager's object", function() return cc.CCBAnimationManager:new() end, function(holder, node)
        holder:setObject(node, keyed, "p")
      end, cc.Node },
      { "a nine-slice sprite's sprite", function() return ccui.Scale9Sprite:create() end, function(holder, sprite)
        local rect = { x = 0, y = 0, width = 4, height = 4 }
        holder:updateWithSprite(sprite, rect, false, rect)
      end, cc.Sprite },
      { "a reader's manager", function() return cc.CCBReader:new() end, "setActionManager", function()
        return cc.CCBAnimationManager:new()
      end, function(manager, reader) manager:setObject(reader, keyed, "r") end },
    }
    for _, h in ipairs(holders) do
      local set = type(h[3]) == "function" and h[3] or function(holder, v) holder[h[3]](holder, v) end
      local make = type(h[4]) == "function" and h[4] or function() return h[4]:create() end
      local link = h[5] or function(held, holder) held:setUserObject(holder) end
      local holder, held = h[2](), make()
      set(holder, held)
      link(held, holder)
      -- What a script made with new() its box holds: given up, the pair holds itself alone too.
      tolua.releaseownership(holder)
      tolua.releaseownership(held)
      local next = make()
      next:retain()
      director:mainLoop()  -- the pool lets go: each is held by the other alone
      assert(not tolua.isnull(holder) and not tolua.isnull(held), h[1] .. ": the pair holds itself")
      local before = next:getReferenceCount()
      set(holder, next)  -- lets go of the old value, whose end lets go of the holder
      assert(tolua.isnull(holder) and tolua.isnull(held), h[1] .. ": the pair went")
      assert(next:getReferenceCount() == before, h[1] .. ": the new node was given back with its holder")
      next:release()
    end
  end },
  { "a loading bar whose drawn image holds it back loads a new texture", function()
    local director = cc.Director:getInstance()
    if not director:getRunningScene() then director:runWithScene(cc.Scene:create()) end
    local bar = ccui.LoadingBar:create("../../bindings/ui/fixtures/panel.png")
    local image = bar:getVirtualRenderer():getSprite()
    image:setUserObject(bar)
    director:mainLoop()  -- the pool lets go: the bar is held by its image alone
    assert(not tolua.isnull(bar), "the image holds the bar")
    bar:loadTexture("../../bindings/services/fixtures/hero.png")  -- lets go of the old image
    assert(tolua.isnull(bar) and tolua.isnull(image), "the bar went with its old image")
  end },
  { "a label whose taken-out letter holds it back makes that letter again", function()
    local director = cc.Director:getInstance()
    if not director:getRunningScene() then director:runWithScene(cc.Scene:create()) end
    local label = cc.Label:createWithTTF("ab", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14)
    local letter = label:getLetter(0)
    letter:setUserObject(label)
    letter:removeFromParent()  -- the label still keeps it, now outside its tree
    director:mainLoop()  -- the pool lets go: the label is held by its letter alone
    assert(not tolua.isnull(label) and not tolua.isnull(letter), "the pair holds itself")
    local again = label:getLetter(0)  -- lets go of the old letter, whose end lets go of the label
    assert(tolua.isnull(label) and tolua.isnull(letter), "the label went with its old letter")
    assert(not tolua.isnull(again) and again:getParent() == nil, "the new letter is the caller's for the frame")
  end },
  { "an edit box whose background holds it back is given a new one", function()
    local director = cc.Director:getInstance()
    if not director:getRunningScene() then director:runWithScene(cc.Scene:create()) end
    local size = { width = 100, height = 30 }
    local background = ccui.Scale9Sprite:create()
    local box = ccui.EditBox:create(size, background)
    background:setUserObject(box)
    director:mainLoop()  -- the pool lets go: each is held by the other alone
    assert(not tolua.isnull(box) and not tolua.isnull(background), "the pair holds itself")
    local next = ccui.Scale9Sprite:create()
    next:retain()
    local before = next:getReferenceCount()
    box:initWithSizeAndBackgroundSprite(size, next)  -- lets go of the old background
    assert(tolua.isnull(box) and tolua.isnull(background), "the pair went")
    assert(next:getReferenceCount() == before, "the new background was given back with the box")
    next:release()
  end },
  -- Last: it ends the director.
  { "a scene replaced and popped before it ran is not entered by the next frame", function()
    local director = cc.Director:getInstance()
    if not director:getRunningScene() then
      director:runWithScene(cc.Scene:create())
      director:mainLoop()
    end
    local entered = false
    local scene = cc.Scene:create()
    scene:registerScriptHandler(function(event) entered = entered or event == "enter" end)
    scene:retain()
    director:mainLoop()  -- the pool lets go: the script's reference is the scene's only one
    director:replaceScene(scene)
    director:popScene()  -- the stack is empty: the director is asked to end
    scene:release()
    scene = nil
    collectgarbage()
    director:drawScene()  -- a frame without the end-of-loop check
    assert(not entered, "the popped scene never entered")
  end },
})
