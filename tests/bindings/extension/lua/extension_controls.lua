-- The extension controls: the hand-written entries' messages, event handlers by bit (one handler
-- id per event kind), the controls' values, and a button taking touches and controls whose
-- touches are cancelled in the running scene (run with luarun --frames 60). A failed check raises; the touch steps run from a scheduled
-- function, and the end of the run checks that they all ran.

local t = require("harness")

-- ---- messages: each call must raise a text containing the expected one
local control = cc.Control:create()
local errors = {
  { "register counts", function() control:registerControlEventHandler(print) end,
    "cc.Control:registerControlEventHandler function of Control has wrong number of arguments: 1, was expecting 2\n" },
  { "unregister counts, two blanks", function() control:unregisterControlEventHandler() end,
    "cc.Control:unregisterControlEventHandler function of Control  has wrong number of arguments: 0, was expecting 1\n" },
  { "scroll view register counts", function() cc.ScrollView:create():registerScriptHandler(print) end,
    "cc.ScrollView:registerScriptHandler function of ScrollView has wrong number of arguments: 1, was expecting 2\n" },
  { "scroll view unregister counts, two blanks", function() cc.ScrollView:create():unregisterScriptHandler() end,
    "cc.ScrollView:unregisterScriptHandler function of ScrollView  has wrong number of arguments: 0, was expecting 1\n" },
  { "scroll view setDelegate counts", function() cc.ScrollView:create():setDelegate(1) end,
    "'setDelegate' function of ScrollView wrong number of arguments: 1, was expecting 0\n" },
  { "table view create counts", function() cc.TableView:create() end,
    "'create' function of TableView wrong number of arguments: 0, was expecting 1\n" },
  { "table view register counts", function() cc.TableView:create({ width = 1, height = 1 }):registerScriptHandler() end,
    "cc.TableView:registerScriptHandler has wrong number of arguments: 0, was expecting 2\n" },
  { "button create: a failed read gives the overload message", function() cc.ControlButton:create("a", "b", "c") end,
    "cc.ControlButton:create has wrong number of arguments: 3, was expecting 3" },
  { "switch setOn counts", function() cc.ControlSwitch:new():setOn(true, true, true) end,
    "cc.ControlSwitch:setOn has wrong number of arguments: 3, was expecting 2 \n" },
  { "stepper setValueWithSendingEvent counts", function() cc.ControlStepper:new():setValueWithSendingEvent(1) end,
    "cc.ControlStepper:setValueWithSendingEvent has wrong number of arguments: 1, was expecting 2 \n" },
  { "slider create expects 4", function() cc.ControlSlider:create() end,
    "cc.ControlSlider:create has wrong number of arguments: 0, was expecting 4" },
  { "scroll view create with a number", function() cc.ScrollView:create(5) end,
    "cc.ScrollView:create has wrong number of arguments: 1, was expecting 1" },
  { "setZoomScale with a non-boolean", function() cc.ScrollView:create():setZoomScale(1, "x") end,
    "cc.ScrollView:setZoomScale has wrong number of arguments: 2, was expecting 1 \n" },
  { "setContentOffset with a non-boolean", function() cc.ScrollView:create():setContentOffset({ x = 0, y = 0 }, 1) end,
    "invalid arguments in function 'lua_cocos2dx_extension_ScrollView_setContentOffset'" },
}
t.errors(errors)

-- ---- handlers given without a control or view (nil, or one that went) are not kept
local handlers = debug.getregistry()["toluafix_refid_function_mapping"]
local function held() local n = 0 for _ in pairs(handlers) do n = n + 1 end return n end
local before = held()
cc.Control.registerControlEventHandler(nil, function() end, 1)
cc.ScrollView.registerScriptHandler(nil, function() end, 0)
cc.TableView.registerScriptHandler(nil, function() end, 0)
t.equal(held(), before, "no handler is kept without an object")

-- ---- handlers by bit
local calls = {}
local function recorder(name)
  return function(sender, mask) calls[#calls + 1] = name .. ":" .. tostring(mask) .. ":" .. tostring(sender == control) end
end
local function sent(mask)
  calls = {}
  control:sendActionsForControlEvents(mask)
  return table.concat(calls, ",")
end
t.run({
  { "mask 0 registers nothing", function()
      control:registerControlEventHandler(recorder("zero"), 0)
      assert(sent(0x1FF) == "", sent(0x1FF))
    end },
  { "mask 0x1FF: every bit, with the whole mask", function()
      control:registerControlEventHandler(recorder("all"), 0x1FF)
      assert(sent(0x100) == "all:256:true", sent(0x100))
      assert(sent(3) == "all:3:true,all:3:true", sent(3))
    end },
  { "bits above 8 are ignored", function()
      control:registerControlEventHandler(recorder("high"), 0x200)
      assert(sent(0x200) == "", sent(0x200))
    end },
  { "unregistering mask 6 removes only bit 1", function()
      control:unregisterControlEventHandler(6)
      assert(sent(2) == "", sent(2))
      assert(sent(4) == "all:4:true", sent(4))
    end },
  { "one handler id per kind: unregistering one event keeps the others", function()
      local c = cc.Control:create()
      local seen = {}
      c:registerControlEventHandler(function(_, mask) seen[#seen + 1] = mask end, 3)
      c:unregisterControlEventHandler(1)
      c:sendActionsForControlEvents(2)
      c:sendActionsForControlEvents(1)
      assert(table.concat(seen, ",") == "2", table.concat(seen, ","))
    end },
  { "re-registering one bit keeps the other", function()
      local c = cc.Control:create()
      local seen = {}
      c:registerControlEventHandler(function(_, mask) seen[#seen + 1] = "a" .. mask end, 3)
      c:registerControlEventHandler(function(_, mask) seen[#seen + 1] = "b" .. mask end, 1)
      c:sendActionsForControlEvents(1)
      c:sendActionsForControlEvents(2)
      assert(table.concat(seen, ",") == "b1,a2", table.concat(seen, ","))
    end },
})

-- ---- control values
local function sprite(w, h)
  local s = cc.Sprite:create()
  s:setTextureRect({ x = 0, y = 0, width = w, height = h })
  return s
end
t.run({
  { "control state and flags", function()
      local c = cc.Control:create()
      assert(c:isEnabled() and not c:isSelected() and not c:isHighlighted() and c:getState() == 1)
      c:setHighlighted(true)
      assert(c:getState() == 2)
      c:setSelected(true)
      assert(c:getState() == 8)
      c:setEnabled(false)
      assert(c:getState() == 4)
    end },
  { "slider clamps and reports its value", function()
      local s = cc.ControlSlider:create(sprite(200, 20), sprite(200, 20), sprite(20, 20))
      local changed = 0
      s:registerControlEventHandler(function() changed = changed + 1 end, 0x100)
      s:setMaximumValue(10)
      s:setValue(25)
      assert(s:getValue() == 10 and s:getMinimumValue() == 0, "clamped to the maximum: " .. s:getValue())
      s:setMinimumValue(20)
      assert(s:getMaximumValue() == 21 and s:getValue() == 20, "the maximum follows the minimum")
      assert(changed >= 2, "value changes are sent")
      assert(cc.ControlSlider:new():getValue() == 0, "new runs no init")
    end },
  { "a slider made without a selected thumb darkens a copy of its thumb to grey while touched", function()
      local sheet = "../services/fixtures/sheet.png"
      local grey, white = { r = 166, g = 166, b = 166 }, { r = 255, g = 255, b = 255 }
      local bare = cc.ControlSlider:new()
      assert(bare:initWithSprites(sprite(200, 20), sprite(200, 20), sprite(20, 20)))
      local given = sprite(20, 20)
      given:setColor({ r = 10, g = 20, b = 30 })
      for what, case in pairs({
        sprites = { cc.ControlSlider:create(sprite(200, 20), sprite(200, 20), sprite(20, 20)), grey },
        files = { cc.ControlSlider:create(sheet, sheet, sheet), grey },
        init = { bare, grey },
        given = { cc.ControlSlider:create(sprite(200, 20), sprite(200, 20), sprite(20, 20), given),
          { r = 10, g = 20, b = 30 } },
      }) do
        local slider, want = case[1], case[2]
        t.close(slider:getSelectedThumbSprite():getColor(), want, what .. ": selected thumb")
        t.close(slider:getThumbSprite():getColor(), white, what .. ": thumb")
        t.check(slider:getSelectedThumbSprite() ~= slider:getThumbSprite(), what .. ": a sprite of its own")
      end
    end },
  { "slider create from three numbers takes the file form", function()
      assert(cc.ControlSlider:create(1, 2, 3) == nil, "files that do not exist give no slider")
    end },
  { "stepper steps, clamps and wraps", function()
      local s = cc.ControlStepper:create(sprite(50, 30), sprite(50, 30))
      s:setValue(99)
      s:setValue(s:getValue() + 5)
      assert(s:getValue() == 100, "clamped")
      s:setWraps(true)
      s:setValue(101)
      assert(s:getValue() == 0, "wraps to the minimum: " .. s:getValue())
      s:setValue(-1)
      assert(s:getValue() == 100, "wraps to the maximum: " .. s:getValue())
      -- a bound that would meet the other is refused
      s:setMinimumValue(100)
      s:setMaximumValue(0)
      s:setWraps(false)
      s:setValue(50)
      assert(s:getValue() == 50, "bounds kept: " .. s:getValue())
      assert(s:getMinusLabel():getString() == "-" and s:getPlusLabel():getString() == "+")
    end },
  { "a value, bound or step that is no number leaves the control as it was", function()
      local nan = 0 / 0
      local function dial()
        local p = cc.ControlPotentiometer:new()
        p:initWithTrackSprite_ProgressTimer_ThumbSprite(sprite(40, 40), cc.ProgressTimer:create(sprite(40, 40)), sprite(40, 40))
        return p
      end
      local makers = {
        slider = function() return cc.ControlSlider:create(sprite(200, 20), sprite(200, 20), sprite(20, 20)) end,
        stepper = function() return cc.ControlStepper:create(sprite(30, 30), sprite(30, 30)) end,
        dial = dial,
      }
      -- The control, the setter given no number, then a value set: the values wanted (value,
      -- minimum, maximum). A stepper's step that is no number is tried by a tap below.
      local cases = {
        { "slider", "setValue", 0.5, "0.5 0 1" },
        { "slider", "setMinimumValue", 2, "1 0 1" },
        { "slider", "setMaximumValue", -1, "0 0 1" },
        { "slider", "setMinimumAllowedValue", 0.5, "0.5 0 1", true },
        { "slider", "setMaximumAllowedValue", 0.5, "0.5 0 1", true },
        { "stepper", "setValue", 50, "50" },
        { "stepper", "setMinimumValue", -5, "0" },
        { "stepper", "setMaximumValue", 500, "100" },
        { "dial", "setValue", 0.25, "0.25 0 1" },
        { "dial", "setMinimumValue", 3, "1 0 1" },
        { "dial", "setMaximumValue", -3, "0 0 1" },
      }
      for _, c in ipairs(cases) do
        local kind, setter, after, want, allowed = c[1], c[2], c[3], c[4], c[5]
        local control = makers[kind]()
        local sent = 0
        control:registerControlEventHandler(function() sent = sent + 1 end, 0x100)
        control[setter](control, nan)
        t.equal(sent, 0, kind .. ":" .. setter .. "(nan) sends nothing")
        control:setValue(after)
        local got = tostring(control:getValue())
        if kind ~= "stepper" then got = got .. " " .. control:getMinimumValue() .. " " .. control:getMaximumValue() end
        t.equal(got, want, kind .. ":" .. setter .. "(nan), then " .. tostring(after))
        if allowed then
          t.equal(control:getMinimumAllowedValue() .. " " .. control:getMaximumAllowedValue(), "0 1",
            kind .. ":" .. setter .. "(nan): allowed values")
        end
      end
    end },
  { "switch flips and reports", function()
      local sw = cc.ControlSwitch:create(sprite(60, 30), sprite(60, 30), sprite(60, 30), sprite(30, 30))
      local seen = 0
      sw:registerControlEventHandler(function() seen = seen + 1 end, 0x100)
      assert(sw:isOn())
      sw:setOn(false)
      assert(not sw:isOn() and seen == 1)
    end },
  { "colour picker parts, getcolourPicker with a small c", function()
      local p = cc.ControlColourPicker:create()
      assert(tolua.type(p:getcolourPicker()) == "cc.ControlSaturationBrightnessPicker")
      assert(p.getColourPicker == nil, "no capital C")
      local seen = 0
      p:registerControlEventHandler(function() seen = seen + 1 end, 0x100)
      p:getHuePicker():setHue(120)
      p:getHuePicker():sendActionsForControlEvents(0x100)
      assert(seen == 1, "a hue change reaches the picker's handlers")
      local c = p:getColor()
      assert(c.g > c.r and c.g > c.b or (c.r == 0 and c.g == 0 and c.b == 0), "the colour follows the hue")
    end },
  { "a hue that is no number colours the picker as hue 0", function()
      local p = cc.ControlColourPicker:create()
      p:setColor({ r = 0, g = 255, b = 0 })
      for _, hue in ipairs({ 0 / 0, math.huge }) do
        p:getHuePicker():setHue(hue)
        p:hueSliderValueChanged(p:getHuePicker(), 256)
        p:getcolourPicker():sendActionsForControlEvents(256)
        t.close(p:getColor(), { r = 255, g = 0, b = 0 }, "colour of hue " .. hue)
      end
    end },
  { "button defaults: a nine-slice background, margins of 8 and 2, the title in the middle", function()
      local b = cc.ControlButton:create()
      t.equal(tolua.type(b:getBackgroundSprite()), "ccui.Scale9Sprite", "background of create()")
      t.equal(b:getHorizontalOrigin() .. "," .. b:getVerticalMargin(), "8,2", "margins")
      b = cc.ControlButton:create("Go", "Arial", 20)
      t.equal(tolua.type(b:getBackgroundSpriteForState(1)), "ccui.Scale9Sprite", "background of a title")
      local title, size = b:getTitleLabel():getContentSize(), b:getContentSize()
      t.equal(size.width .. "x" .. size.height, (title.width + 16) .. "x" .. (title.height + 4), "size")
      b:setLabelAnchorPoint({ x = 0, y = 0 })
      local x, y = b:getTitleLabel():getPosition()
      t.equal(x .. "," .. y, (size.width / 2) .. "," .. (size.height / 2), "label anchored at the middle")
      -- a preferred size is no smaller than the title; only 0 x 0 fits the button to its title
      for _, c in ipairs({ { 1, 1, title.width, title.height }, { 0, 50, title.width, 50 },
                           { 300, 0, 300, title.height }, { 0, 0, title.width + 16, title.height + 4 } }) do
        b:setPreferredSize({ width = c[1], height = c[2] })
        size = b:getContentSize()
        t.equal(size.width .. "x" .. size.height, c[3] .. "x" .. c[4], ("preferred size %dx%d"):format(c[1], c[2]))
      end
      b = cc.ControlButton:create(ccui.Scale9Sprite:create())
      t.equal(b:getTitleTTFForState(1) .. " " .. b:getTitleTTFSizeForState(1), "Arial 30", "title of a background")
    end },
  { "potentiometer clamps", function()
      local p = cc.ControlPotentiometer:new()
      assert(p:distanceBetweenPointAndPoint({ x = 0, y = 0 }, { x = 3, y = 4 }) == 5)
    end },
})

-- ---- a button in the running scene turns touches into events by bit
local scene = cc.Scene:create()
local button = cc.ControlButton:create("Go", "Arial", 20)
button:setPreferredSize({ width = 100, height = 40 })
button:setPosition(480, 320)
scene:addChild(button)
cc.Director:getInstance():runWithScene(scene)
-- A stepper (minus at x 400..430, plus at 430..460 of the frame) whose script update must run
-- every frame, also after a touch has held it.
local stepper = cc.ControlStepper:create(sprite(30, 30), sprite(30, 30))
stepper:setStepValue(0 / 0)  -- ignored: a tap steps by 1
stepper:setStepValue(0)      -- ignored too
stepper:setPosition(430, 500)
scene:addChild(stepper)
local stepper_ticks = 0
stepper:scheduleUpdateWithPriorityLua(function() stepper_ticks = stepper_ticks + 1 end, 0)
-- A slider (GL x 380..580, y 190..210) and a potentiometer (GL 180..220, 280..320) whose
-- touches the system cancels.
local slider = cc.ControlSlider:create(sprite(200, 20), sprite(200, 20), sprite(20, 20))
slider:setPosition(480, 200)
scene:addChild(slider)
local dial = cc.ControlPotentiometer:new()
dial:initWithTrackSprite_ProgressTimer_ThumbSprite(sprite(40, 40),
  cc.ProgressTimer:create(sprite(40, 40)), sprite(40, 40))
dial:setPosition(200, 300)
scene:addChild(dial)
local events = {}
button:registerControlEventHandler(function(_, mask) events[#events + 1] = mask end, 0x1FF)
local function touch(phase, x, y) luarun.touch(phase, { { id = 1, x = x, y = y } }) end
local steps = {
  { "the scene starts running", function() end, "" },
  { "a tap on the button and on the stepper's plus", function()
      touch("began", 480, 320) touch("ended", 480, 320)
      touch("began", 445, 140) touch("ended", 445, 140)
      t.equal(stepper:getValue(), 1, "the stepper stepped")
      -- just right of the middle is plus
      touch("began", 430.5, 140) touch("ended", 430.5, 140)
      t.equal(stepper:getValue(), 2, "plus begins at the middle")
      stepper:setValue(1)
    end, "1,32" },
  { "a tap beside it", function() touch("began", 100, 100) touch("ended", 100, 100) end, "1,32" },
  { "a drag off the button", function()
      touch("began", 480, 320)
      assert(button:isPushed() and button:isHighlighted(), "pushed while touched")
      touch("moved", 100, 100)
      touch("ended", 100, 100)
    end, "1,32,1,16,64" },
  { "a disabled button", function() button:setEnabled(false) touch("began", 480, 320) touch("ended", 480, 320) end,
    "1,32,1,16,64" },
  { "touches on the stepper's plus, the slider and the dial, cancelled", function()
      touch("began", 445, 140) touch("cancelled", 445, 140)
      touch("began", 500, 440) touch("cancelled", 500, 440)
      touch("began", 200, 340) touch("cancelled", 200, 340)
      t.equal(stepper:getValue(), 1, "the stepper did not step")
    end, "1,32,1,16,64" },
}
-- Well past the stepper's repeat delay of 0.45 s.
for _ = 1, 40 do steps[#steps + 1] = { "frames go by", function() end, "1,32,1,16,64" } end
steps[#steps + 1] = { "the cancelled touches left nothing held", function()
    t.equal(stepper:getValue(), 1, "the stepper does not repeat")
    t.check(not slider:isSelected() and slider:getThumbSprite():isVisible()
      and not slider:getSelectedThumbSprite():isVisible(), "the slider let its thumb go")
    t.check(not dial:isSelected(), "the dial let its thumb go")
    t.close(dial:getThumbSprite():getColor(), { r = 255, g = 255, b = 255 }, "the dial's thumb colour")
  end, "1,32,1,16,64" }
t.every_frame(function(frame)
  local step = frame - 1 -- the first call comes on frame 2
  local case = steps[step]
  if not case then return end
  case[2]()
  t.equal(table.concat(events, ","), case[3], case[1] .. ": events")
  if step == #steps then
    t.check(stepper_ticks >= #steps - 1, "the stepper's script update ran " .. stepper_ticks .. " times")
    t.done()
  end
end)
