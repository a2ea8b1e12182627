-- The Helper's searches and text functions and a text field's touch area over seeded random
-- inputs compared with plain models of their rules; a label widget's press scale under a touch;
-- a text field's input-method notices, set by a script and under seeded random input, heard on
-- the next frame in their order. Run with luarun --frames 320.
local t = require("harness")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local winHeight = director:getWinSize().height

local function generator(seed) return require("seeded").generator(seed * 7919 + 17) end

-- A random tree of widgets (some under plain nodes or inside scroll views) and its model: the
-- widgets a search can reach, depth first, each before its children.
local function random_tree(g)
  local order = {}
  local function grow(parent, depth, reachable)
    for _ = 1, g.int(0, depth > 0 and 3 or 0) do
      local kind = g.pick({ "widget", "widget", "layout", "scroll", "node" })
      local child
      if kind == "node" then child = cc.Node:create()
      elseif kind == "layout" then child = ccui.Layout:create()
      elseif kind == "scroll" then child = ccui.ScrollView:create()
      else child = ccui.Widget:create() end
      child:setTag(g.int(1, 6))
      child:setName("n" .. g.int(1, 6))
      if child.setActionTag then child:setActionTag(g.int(1, 6)) end
      parent:addChild(child)
      local reaches = reachable and kind ~= "node"
      if reaches then order[#order + 1] = child end
      grow(child, depth - 1, reaches)
    end
  end
  local root = ccui.Layout:create()
  root:setTag(0)
  order[1] = root
  grow(root, 3, true)
  return root, order
end

local function first_of(order, match)
  for _, w in ipairs(order) do if match(w) then return w end end
  return nil
end

-- UTF-8 characters of a valid text; the substring of `length` characters from `start`.
local function substring(text, start, length)
  local out, index = {}, 0
  for ch in text:gmatch("[%z\1-\127\194-\244][\128-\191]*") do
    if index >= start and index - start < length then out[#out + 1] = ch end
    index = index + 1
  end
  return table.concat(out)
end

local PIECES = { "a", "b", "é", "漢", "😀", " ", "\n" }

t.run({
  { "searches find the first widget depth first, each before its children", function()
      for seed = 1, 200 do
        local g = generator(seed)
        local root, order = random_tree(g)
        for value = 0, 7 do
          local where = "seed " .. seed .. " value " .. value
          t.equal(ccui.Helper:seekWidgetByTag(root, value),
            first_of(order, function(w) return w:getTag() == value end), where .. " tag")
          t.equal(ccui.Helper:seekWidgetByName(root, "n" .. value),
            first_of(order, function(w) return w:getName() == "n" .. value end), where .. " name")
          t.equal(ccui.Helper:seekActionWidgetByActionTag(root, value),
            first_of(order, function(w) return w:getActionTag() == value end), where .. " action tag")
        end
      end
    end },
  { "UTF-8 substrings keep whole characters", function()
      for seed = 1, 300 do
        local g = generator(seed)
        local parts = {}
        for i = 1, g.int(0, 8) do parts[i] = g.pick(PIECES) end
        local text = table.concat(parts)
        local start, length = g.int(0, 9), g.int(0, 9)
        t.equal(ccui.Helper:getSubStringOfUTF8String(text, start, length), substring(text, start, length),
          string.format("seed %d: %q from %d for %d", seed, text, start, length))
      end
    end },
  { "cap insets larger than the texture shrink to its middle third", function()
      for seed = 1, 200 do
        local g = generator(seed)
        local insets = { x = g.int(0, 40), y = g.int(0, 40), width = g.int(0, 60), height = g.int(0, 60) }
        local size = { width = g.int(0, 60), height = g.int(0, 60) }
        local want = { x = insets.x, y = insets.y, width = insets.width, height = insets.height }
        if size.width < insets.width then want.x, want.width = size.width / 3, size.width / 3 end
        if size.height < insets.height then want.y, want.height = size.height / 3, size.height / 3 end
        t.close(ccui.Helper:restrictCapInsetRect(insets, size), want, "seed " .. seed, 1e-4)
      end
    end },
  { "a field's touch area sits on its anchor point", function()
      local f = ccui.TextField:create("place holder", "Arial", 20)
      f:setTouchAreaEnabled(true)
      f:setPosition(0, 0)
      local size = f:getContentSize()
      for seed = 1, 200 do
        local g = generator(seed)
        local anchor = { x = g.int(0, 4) / 4, y = g.int(0, 4) / 4 }
        local touch = { width = g.int(1, 60), height = g.int(1, 60) }
        f:setAnchorPoint(anchor)
        f:setTouchSize(touch)
        -- In the field's own space, the area's anchor point is the field's.
        local left = (size.width - touch.width) * anchor.x
        local bottom = (size.height - touch.height) * anchor.y
        for _ = 1, 8 do
          local x, y = g.int(-40, 160), g.int(-40, 80)
          local local_x, local_y = x + size.width * anchor.x, y + size.height * anchor.y
          local want = local_x >= left and local_x <= left + touch.width and local_y >= bottom
            and local_y <= bottom + touch.height
          t.equal(f:hitTest({ x = x, y = y }), want, string.format("seed %d: (%d, %d)", seed, x, y))
        end
      end
    end },
  { "the auto render size is the label's while adapting and the text's own when sized", function()
      local function plain(size) return { width = size.width, height = size.height } end
      for _, class in ipairs({ "Text", "TextField" }) do
        local w = ccui[class]:create("", "Arial", 20)
        w:setString("hello")
        local natural = plain(w:getContentSize())
        -- step, then the content size and the auto render size expected
        local steps = {
          { "adapting", function() end, natural, natural },
          { "in a text area", function() w:setTextAreaSize({ width = 100, height = 50 }) end,
            { width = 100, height = 50 }, { width = 100, height = 50 } },
          { "sized", function()
              w:ignoreContentAdaptWithSize(false)
              w:setContentSize({ width = 120, height = 40 })
            end, { width = 120, height = 40 }, natural },
          { "sized, then in a text area",
            function() w:setTextAreaSize({ width = 90, height = 30 }) end,
            { width = 90, height = 30 }, natural },
        }
        for _, step in ipairs(steps) do
          local name, action, content, auto = unpack(step)
          action()
          t.close(w:getContentSize(), content, class .. " " .. name .. ": content size")
          t.close(w:getAutoRenderSize(), auto, class .. " " .. name .. ": auto render size")
        end
      end
    end },
})

-- A label widget grows by half while pressed, when asked to, and shrinks back on release.
local function press_scale_cases()
  for _, case in ipairs({ { true, 1.5 }, { false, 1 } }) do
    local enabled, pressed = unpack(case)
    local text = ccui.Text:create("Press", "Arial", 20)
    text:setTouchEnabled(true)
    text:setTouchScaleChangeEnabled(enabled)
    text:setPosition(300, 300)
    scene:addChild(text)
    local label = text:getVirtualRenderer()
    local where = enabled and "scaling" or "not scaling"
    luarun.touch("began", { { id = 1, x = 300, y = winHeight - 300 } })
    t.later(t.near(label:getScaleX(), pressed) and t.near(label:getScaleY(), pressed),
      where .. ": pressed scale " .. label:getScaleX())
    luarun.touch("ended", { { id = 1, x = 300, y = winHeight - 300 } })
    t.later(t.near(label:getScaleX(), 1) and t.near(label:getScaleY(), 1), where .. ": released scale")
    text:removeFromParent()
  end
end

-- Notices a script sets are heard on the next frame, attach, detach, insert, delete, and clear.
local heard = {}
local field = ccui.TextField:create("hint", "Arial", 20)
field:addEventListener(function(_, event) heard[#heard + 1] = event end)
scene:addChild(field)
local NOTICES = {
  -- setters called, events heard on the next frame
  { { "setDeleteBackward", "setAttachWithIME" }, "0,3" },
  { { "setInsertText", "setDetachWithIME", "setDeleteBackward", "setAttachWithIME" }, "0,1,2,3" },
  { {}, "" },
}
local step = 0
local function notice_step()
  if step > 0 then
    t.later(table.concat(heard, ",") == NOTICES[step][2], "notices " .. step .. ": " .. table.concat(heard, ","))
    t.later(not (field:getAttachWithIME() or field:getDetachWithIME() or field:getInsertText()
      or field:getDeleteBackward()), "notices " .. step .. " cleared")
  end
  heard = {}
  step = step + 1
  if NOTICES[step] then
    for _, setter in ipairs(NOTICES[step][1]) do field[setter](field, true) end
    t.later(#NOTICES[step][1] == 0 or field:getAttachWithIME() or field:getInsertText(), "set at once")
  end
end

-- Seeded random input to two fields (A starts with a maximal length, B masks its text) compared
-- with a model: a tap attaches the field it hits (detaching the other) and elsewhere detaches;
-- typed text up to a return goes to the attached field, as much as its maximal length (changed on
-- the way) leaves room for and nothing once full; a return detaches; backspace takes the last
-- character. The label shows the text, masked, or the place holder; each field hears its notices
-- on the next frame, in the order attach, detach, insert, delete.
local BACKSPACE, ENTER = 7, 35
local TYPED = { "a", "héllo", "漢字", "😀x", "\n", "ab\ncd", "xyz" }
local inputs = {}
local function input_field(name, placeholder, y)
  local f = ccui.TextField:create(placeholder, "Arial", 20)
  f:setTouchAreaEnabled(true)
  f:setTouchSize({ width = 100, height = 30 })
  f:setPosition(200, y)
  local model = { name = name, field = f, y = y, text = "", placeholder = placeholder, flags = {}, heard = {} }
  f:addEventListener(function(_, event) model.heard[#model.heard + 1] = event end)
  scene:addChild(f)
  inputs[#inputs + 1] = model
  return model
end
local A = input_field("A", "name", 400)
A.field:setMaxLengthEnabled(true)
A.field:setMaxLength(5)
A.max = 5
local B = input_field("B", "secret", 300)
B.field:setPasswordEnabled(true)
B.field:setPasswordStyleText("#")
B.mask = "#"
local attached -- the model of the attached field

local function characters(text)
  local out = {}
  for ch in text:gmatch("[%z\1-\127\194-\244][\128-\191]*") do out[#out + 1] = ch end
  return out
end
local function detach()
  if attached then attached.flags[1] = true end
  attached = nil
end
local function attach(m)
  if attached == m then return end
  detach()
  m.flags[0] = true
  attached = m
end
local function type_text(text)
  if not attached then return end
  local head, newline = text:match("^([^\n]*)(\n?)")
  if head ~= "" then
    local have, typed = characters(attached.text), characters(head)
    if attached.max and #have >= attached.max then return end
    for _, ch in ipairs(typed) do
      if attached.max and #have >= attached.max then break end
      have[#have + 1] = ch
    end
    attached.text = table.concat(have)
    attached.flags[2] = true
  end
  if newline ~= "" then detach() end
end
local function tap(y)
  luarun.touch("began", { { id = 1, x = 200, y = winHeight - y } })
  luarun.touch("ended", { { id = 1, x = 200, y = winHeight - y } })
end
local function key(code) luarun.key(code, true) luarun.key(code, false) end

local random_input = generator(4242)
local ACTIONS = {
  function(m) tap(m.y) attach(m) return "tap " .. m.name end,
  function() tap(100) detach() return "tap elsewhere" end,
  function()
    local text = random_input.pick(TYPED)
    luarun.text(text)
    type_text(text)
    return ("type %q"):format(text)
  end,
  function()
    key(BACKSPACE)
    if attached and attached.text ~= "" then
      local chars = characters(attached.text)
      chars[#chars] = nil
      attached.text = table.concat(chars)
      attached.flags[3] = true
    end
    return "backspace"
  end,
  function() key(ENTER) type_text("\n") return "enter" end,
  function(m)
    local text = random_input.pick({ "", "abcdefg", "漢字かな交じり" })
    m.field:setString(text)
    local chars = characters(text)
    while m.max and #chars > m.max do chars[#chars] = nil end
    m.text = table.concat(chars)
    return ("set %s %q"):format(m.name, text)
  end,
  function(m)
    -- A new maximal length, or none, cuts the text there.
    local max = random_input.pick({ false, 0, 2, 5, 8 })
    m.field:setMaxLength(max or 5)
    m.field:setMaxLengthEnabled(max and true or false)
    m.max = max or nil
    local chars = characters(m.text)
    while m.max and #chars > m.max do chars[#chars] = nil end
    m.text = table.concat(chars)
    return "max " .. m.name .. " " .. tostring(max)
  end,
}

local last_action = "start"
local function input_step()
  for _, m in ipairs(inputs) do
    local want = {}
    for event = 0, 3 do if m.flags[event] then want[#want + 1] = event end end
    local where = last_action .. ": " .. m.name
    t.later(table.concat(m.heard, ",") == table.concat(want, ","),
      where .. " heard " .. table.concat(m.heard, ",") .. ", model " .. table.concat(want, ","))
    t.later(m.field:getString() == m.text, where .. " text " .. m.field:getString() .. ", model " .. m.text)
    local shown = m.text == "" and m.placeholder or m.mask and m.mask:rep(#characters(m.text)) or m.text
    t.later(m.field:getVirtualRenderer():getString() == shown, where .. " label")
    m.heard, m.flags = {}, {}
  end
  last_action = random_input.pick(ACTIONS)(random_input.pick(inputs))
end

local frames = {
  [2] = notice_step,
  [3] = notice_step,
  [4] = function() press_scale_cases() notice_step() end,
  [5] = notice_step,
}
local INPUT_STEPS = 150
for i = 0, INPUT_STEPS do frames[7 + 2 * i] = input_step end
frames[9 + 2 * INPUT_STEPS] = t.done
t.at_frames(frames)
