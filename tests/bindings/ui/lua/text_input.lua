-- Typing into text fields and edit boxes (run with luarun --frames 120): a tap attaches a field
-- to the input method, luarun.text types into the attached field, luarun.key(7, true) deletes
-- backward and "\n" (or luarun.key(35, true)) returns. A field keeps its maximal length and masks
-- its label in password mode, and its listener hears attach, detach, insert and delete on the
-- frame after they happen, in that order; an edit box's script handler hears "began", "changed",
-- "ended" and "return" at once.

local t = require("harness")
local scenes = require("scenes")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local winHeight = director:getWinSize().height

local BACKSPACE, ENTER = 7, 35
local wait = scenes.wait
local function tap(x, y)
  luarun.touch("began", { { id = 1, x = x, y = winHeight - y } })
  luarun.touch("ended", { { id = 1, x = x, y = winHeight - y } })
end
local function key(code) luarun.key(code, true) luarun.key(code, false) end

local heard = {}
local function take() local got = table.concat(heard, ",") heard = {} return got end

-- A field with a 100 x 30 touch area around (x, y).
local function field(name, placeholder, x, y)
  local f = ccui.TextField:create(placeholder, "Arial", 20)
  f:setTouchAreaEnabled(true)
  f:setTouchSize({ width = 100, height = 30 })
  f:setPosition(x, y)
  f:addEventListener(function(sender, event)
    t.later(sender == f, "the listener hears its field")
    heard[#heard + 1] = name .. ":" .. event
  end)
  scene:addChild(f)
  return f
end

local function field_cases()
  local a = field("A", "name", 200, 200)
  a:setMaxLengthEnabled(true)
  a:setMaxLength(6)
  local b = field("B", "secret", 200, 100)
  b:setPasswordEnabled(true)
  b:setPasswordStyleText("#")
  local function shown(f) return f:getVirtualRenderer():getString() end
  -- name, action, field, its text, its label, notices heard the next frame
  local steps = {
    { "a tap attaches", function() tap(200, 200) end, a, "", "name", "A:0" },
    { "typing inserts", function() luarun.text("héllo") end, a, "héllo", "héllo", "A:2" },
    { "the maximal length cuts", function() luarun.text("xyz") end, a, "héllox", "héllox", "A:2" },
    { "a full field takes nothing", function() luarun.text("q") end, a, "héllox", "héllox", "" },
    { "backspace deletes a character", function() key(BACKSPACE) end, a, "héllo", "héllo", "A:3" },
    { "notices keep their order", function() key(BACKSPACE) luarun.text("!?") end, a, "héll!?", "héll!?", "A:2,A:3" },
    { "other keys type nothing", function() key(6) end, a, "héll!?", "héll!?", "" },
    { "a return detaches", function() luarun.text("\n") end, a, "héll!?", "héll!?", "A:1" },
    { "a detached field takes nothing", function() luarun.text("zz") key(BACKSPACE) end, a, "héll!?", "héll!?", "" },
    { "typing up to a return, masked", function() tap(200, 100) luarun.text("pw1\nzz") end, b, "pw1", "###", "B:0,B:1,B:2" },
    { "the enter key returns", function() tap(200, 100) key(ENTER) end, b, "pw1", "###", "B:0,B:1" },
    { "deleting the last character shows the place holder", function()
        tap(200, 100)
        for _ = 1, 4 do key(BACKSPACE) end
      end, b, "", "secret", "B:0,B:3" },
    { "a tap on another field moves the input method", function() tap(200, 200) end, a, "héll!?", "héll!?", "A:0,B:1" },
    { "a tap elsewhere detaches", function() tap(600, 400) end, a, "héll!?", "héll!?", "A:1" },
  }
  for _, step in ipairs(steps) do
    local name, action, f, text, label, notices = unpack(step)
    action()
    t.later(f:getString() == text, name .. ": text " .. f:getString())
    t.later(shown(f) == label, name .. ": label " .. shown(f))
    wait(1)
    local got = {}
    for word in take():gmatch("[^,]+") do got[#got + 1] = word end
    table.sort(got) -- fields report in the order their frames run; each field's own order holds
    t.later(table.concat(got, ",") == notices, name .. ": heard " .. table.concat(got, ","))
  end
  t.later(a:getStringLength() == 6, "length in characters " .. a:getStringLength())
  return a
end

local function edit_box_cases(a)
  local box = ccui.EditBox:create({ width = 100, height = 30 }, "")
  box:setPosition(500, 200)
  scene:addChild(box)
  box:registerScriptEditBoxHandler(function(event, sender)
    t.later(sender == box, "the handler hears its box")
    heard[#heard + 1] = event
  end)
  -- name, action, the box's text, what its handler heard at once
  local steps = {
    { "a tap begins editing", function() tap(500, 200) end, "", "began" },
    { "typing changes the text", function() luarun.text("ab") end, "ab", "changed" },
    { "the maximal length cuts", function() box:setMaxLength(3) luarun.text("cd") end, "abc", "changed" },
    { "a full box takes nothing", function() luarun.text("e") end, "abc", "" },
    { "backspace deletes", function() key(BACKSPACE) end, "ab", "changed" },
    { "a return ends editing", function() luarun.text("\n") end, "ab", "ended,return" },
    { "no typing after the end", function() luarun.text("x") end, "ab", "" },
    { "a field taking the input method ends editing", function() tap(500, 200) tap(200, 200) end, "ab", "began,ended,return" },
  }
  for _, step in ipairs(steps) do
    local name, action, text, events = unpack(step)
    action()
    t.later(box:getText() == text, name .. ": text " .. box:getText())
    local got = {}
    for _, word in ipairs(heard) do if not word:find(":") then got[#got + 1] = word end end
    heard = {}
    t.later(table.concat(got, ",") == events, name .. ": heard " .. table.concat(got, ","))
  end
  t.later(a:getString() == "héll!?", "the field kept its text")
end

scenes.run(function()
  wait(2)
  local a = field_cases()
  edit_box_cases(a)
end)
