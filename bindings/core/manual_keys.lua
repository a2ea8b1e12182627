-- The keys the hand-written core layer (bindings/core/manual/) stores into generated class
-- tables, by class (new keys and the ones that replace generated entries). The hand-written
-- function of a key of class C lives in manual/<family>.cpp, where <family>.lua is the row file
-- that lists C; a class without rows has its keys in the family of its kind (the sequences, spawns
-- and Bezier actions in actions.cpp, the event listeners in events.cpp).
--
-- This is the one list of them: tools/bindgen turns it into the table that the hand-written
-- registration (manual/module.cpp) checks what its extenders store against (a key stored but not
-- listed, or listed but not stored, is a problem the core_manual tests fail on), and
-- tests/bindings/lua/core_conformance.lua reads it.
local keys = {
  Node = { "registerScriptHandler", "unregisterScriptHandler", "scheduleUpdateWithPriorityLua", "unscheduleUpdate",
           "getPosition", "setContentSize", "setAnchorPoint", "enumerateChildren", "setAdditionalTransform",
           "setRotationQuat", "setPhysicsBody", "removeFromPhysicsWorld", "getPhysicsBody" },
  Scene = { "getPhysicsWorld", "createWithPhysics" },
  Layer = { "registerScriptTouchHandler", "unregisterScriptTouchHandler", "registerScriptKeypadHandler",
            "unregisterScriptKeypadHandler", "registerScriptAccelerateHandler", "unregisterScriptAccelerateHandler",
            "setTouchEnabled", "isTouchEnabled", "setTouchMode", "getTouchMode", "setSwallowsTouches",
            "isSwallowsTouches", "setKeyboardEnabled", "isKeyboardEnabled", "setAccelerometerEnabled",
            "isAccelerometerEnabled", "setAccelerometerInterval" },
  MenuItem = { "registerScriptTapHandler", "unregisterScriptTapHandler" },
  MenuItemImage = { "create" }, MenuItemLabel = { "create" }, MenuItemFont = { "create" },
  MenuItemSprite = { "create" }, MenuItemToggle = { "create" },
  Menu = { "create", "alignItemsInRows", "alignItemsInColumns" },
  Scheduler = { "scheduleScriptFunc", "unscheduleScriptEntry" },
  Sequence = { "create" }, CallFunc = { "create" }, Spawn = { "create" },
  CardinalSplineBy = { "create" }, CatmullRomBy = { "create" }, CatmullRomTo = { "create" },
  BezierBy = { "create" }, BezierTo = { "create" },
  DrawNode = { "drawPolygon", "drawSolidPoly", "drawPoly", "drawCardinalSpline", "drawCatmullRom", "drawPoints",
               "setBlendFunc" },
  Sprite = { "setBlendFunc" }, LayerColor = { "setBlendFunc" }, LayerMultiplex = { "create" },
  ParticleSystem = { "setBlendFunc" },
  FileUtils = { "getStringFromFile" }, UserDefault = { "getInstance" },
  GLProgram = { "create", "getProgram", "setUniformLocationF32", "getUniform", "setUniformLocationWithMatrix2fv",
                "setUniformLocationWithMatrix3fv", "setUniformLocationWithMatrix4fv", "setUniformLocationWith2iv",
                "setUniformLocationWith3iv", "setUniformLocationWith4iv", "getVertexAttrib" },
  Texture2D = { "setTexParameters" },
  SpriteBatchNode = { "getDescendants", "setBlendFunc" },
  EventListenerKeyboard = { "create", "registerScriptHandler", "clone" },
  EventListenerTouchOneByOne = { "create", "registerScriptHandler", "clone" },
  EventListenerTouchAllAtOnce = { "create", "registerScriptHandler", "clone" },
  EventListenerMouse = { "create", "registerScriptHandler", "clone" },
  EventListenerCustom = { "create" }, EventListenerAcceleration = { "create" },
  ActionCamera = { "reverse" }, GridAction = { "reverse" },
  MotionStreak = { "setBlendFunc" }, AtlasNode = { "setBlendFunc" }, ParticleBatchNode = { "setBlendFunc" },
  Label = { "createWithTTF" }, TMXTiledMap = { "getPropertiesForGID" }, Console = { "wait", "send", "addCommand" },
  GLProgramState = { "setVertexAttribPointer" }, OrbitCamera = { "sphericalRadius" },
  TMXLayer = { "getTileGIDAt", "setTiles" }, Application = { "isIOS64bit" }, TextureCache = { "addImageAsync" },
  GLView = { "getAllTouches" }, Camera = { "unproject" }, Animate = { "getCurrentFrameIndex" },
}

-- The keys whose functions are not written yet, the one place they are marked: "all" of a class,
-- or the keys listed (as { key = true }). The registration must not store them.
local not_built = {
}

return { keys = keys, not_built = not_built }
