-- The hand-written core registration's extenders: every class with the names it stores, in the
-- order the registration runs them (113 stores; "createWithTTF" of cc.Label is stored twice).
-- After start-up each name is a C function of the class's own method table, except the names of
-- classes whose functions are not written yet (listed in manual_keys.lua).

local pending = dofile("../../../bindings/core/manual_keys.lua").not_built
local extenders = {
  { "Node", "registerScriptHandler", "unregisterScriptHandler", "scheduleUpdateWithPriorityLua", "unscheduleUpdate",
    "getPosition", "setContentSize", "setAnchorPoint", "enumerateChildren", "setAdditionalTransform",
    "setRotationQuat", "setPhysicsBody", "removeFromPhysicsWorld", "getPhysicsBody" },
  { "Scene", "getPhysicsWorld", "createWithPhysics" },
  { "Layer", "registerScriptTouchHandler", "unregisterScriptTouchHandler", "registerScriptKeypadHandler",
    "unregisterScriptKeypadHandler", "registerScriptAccelerateHandler", "unregisterScriptAccelerateHandler",
    "setTouchEnabled", "isTouchEnabled", "setTouchMode", "getTouchMode", "setSwallowsTouches", "isSwallowsTouches",
    "setKeyboardEnabled", "isKeyboardEnabled", "setAccelerometerEnabled", "isAccelerometerEnabled",
    "setAccelerometerInterval" },
  { "MenuItem", "registerScriptTapHandler", "unregisterScriptTapHandler" },
  { "MenuItemImage", "create" }, { "MenuItemLabel", "create" }, { "MenuItemFont", "create" },
  { "MenuItemSprite", "create" }, { "MenuItemToggle", "create" },
  { "Menu", "create", "alignItemsInRows", "alignItemsInColumns" },
  { "Scheduler", "scheduleScriptFunc", "unscheduleScriptEntry" },
  { "Sequence", "create" }, { "CallFunc", "create" }, { "Spawn", "create" },
  { "CardinalSplineBy", "create" }, { "CatmullRomBy", "create" }, { "CatmullRomTo", "create" },
  { "BezierBy", "create" }, { "BezierTo", "create" },
  { "DrawNode", "drawPolygon", "drawSolidPoly", "drawPoly", "drawCardinalSpline", "drawCatmullRom", "drawPoints",
    "setBlendFunc" },
  { "Sprite", "setBlendFunc" }, { "LayerColor", "setBlendFunc" }, { "LayerMultiplex", "create" },
  { "ParticleSystem", "setBlendFunc" },
  { "FileUtils", "getStringFromFile" }, { "UserDefault", "getInstance" },
  { "GLProgram", "create", "getProgram", "setUniformLocationF32", "getUniform", "setUniformLocationWithMatrix2fv",
    "setUniformLocationWithMatrix3fv", "setUniformLocationWithMatrix4fv", "setUniformLocationWith2iv",
    "setUniformLocationWith3iv", "setUniformLocationWith4iv", "getVertexAttrib" },
  { "Texture2D", "setTexParameters" },
  { "SpriteBatchNode", "getDescendants", "setBlendFunc" },
  { "EventListenerKeyboard", "create", "registerScriptHandler", "clone" },
  { "EventListenerTouchOneByOne", "create", "registerScriptHandler", "clone" },
  { "EventListenerTouchAllAtOnce", "create", "registerScriptHandler", "clone" },
  { "EventListenerMouse", "create", "registerScriptHandler", "clone" },
  { "EventListenerCustom", "create" }, { "EventListenerAcceleration", "create" },
  { "ActionCamera", "reverse" }, { "GridAction", "reverse" },
  { "MotionStreak", "setBlendFunc" }, { "AtlasNode", "setBlendFunc" }, { "ParticleBatchNode", "setBlendFunc" },
  { "Label", "createWithTTF", "createWithTTF" },
  { "TMXTiledMap", "getPropertiesForGID" },
  { "Console", "wait", "send", "addCommand" },
  { "GLProgramState", "setVertexAttribPointer" },
  { "OrbitCamera", "sphericalRadius" },
  { "TMXLayer", "getTileGIDAt", "setTiles" },
  { "Application", "isIOS64bit" },
  { "TextureCache", "addImageAsync" },
  { "GLView", "getAllTouches" },
  { "Camera", "unproject" },
  { "Animate", "getCurrentFrameIndex" },
}

local stores, checked, skipped = 0, 0, 0
local registry = debug.getregistry()
for _, row in ipairs(extenders) do
  local class = row[1]
  local methods = registry["cc." .. class]
  assert(type(methods) == "table", "cc." .. class .. " has no method table")
  for i = 2, #row do
    stores = stores + 1
    local name = row[i]
    local waiting = pending[class] == "all" or (type(pending[class]) == "table" and pending[class][name])
    if waiting then
      skipped = skipped + 1
    else
      local f = rawget(methods, name)
      assert(type(f) == "function", "cc." .. class .. ":" .. name .. " is not stored")
      assert(debug.getinfo(f, "S").what == "C", "cc." .. class .. ":" .. name .. " is no C function")
      checked = checked + 1
    end
  end
end
assert(#extenders == 51, "51 extenders, not " .. #extenders)
assert(stores == 113, "113 names stored, not " .. stores)
assert(checked + skipped == 113 and checked >= 96, "checked " .. checked)

-- The blend classes' entries are hand-written (one per class), not their generated bindings:
-- two numbers return nothing, a table returns the object.
for _, class in ipairs({ "Sprite", "DrawNode", "LayerColor", "SpriteBatchNode" }) do
  local make = {
    Sprite = function() return cc.Sprite:create() end,
    DrawNode = function() return cc.DrawNode:create() end,
    LayerColor = function() return cc.LayerColor:create({ r = 0, g = 0, b = 0, a = 255 }) end,
    SpriteBatchNode = function() return cc.SpriteBatchNode:create("../services/fixtures/hero.png") end,
  }
  local o = make[class]()
  assert(o, class .. " made")
  assert(select("#", o:setBlendFunc(770, 771)) == 0, class .. ": two numbers return nothing")
  local b = o:getBlendFunc()
  assert(b.src == 770 and b.dst == 771, class .. ": two numbers set the blend function")
  assert(o:setBlendFunc({ src = 1, dst = 0 }) == o, class .. ": a table returns the object")
  b = o:getBlendFunc()
  assert(b.src == 1 and b.dst == 0, class .. ": a table sets the blend function")
  local ok, err = pcall(o.setBlendFunc, o, 770)
  assert(not ok and err:find("invalid arguments in function", 1, true), class .. ": one number: " .. tostring(err))
  -- A number that does not read as an integer leaves the blend function as it was.
  assert(select("#", o:setBlendFunc("x", 771)) == 0)
  b = o:getBlendFunc()
  assert(b.src == 1 and b.dst == 0, class .. ": an unreadable number changes nothing")
end
-- A label inherits the batch node's entry.
assert(rawget(registry["cc.Label"], "setBlendFunc") == nil)
release_print("extender names: " .. checked .. " checked, " .. skipped .. " waiting")
