-- The edit box against a model of its values and events, over seeded random steps (run with
-- luarun --frames 4; the steps come on the second frame, once the scene runs): texts set by the
-- script, maximal lengths, place holders, taps that begin editing, typed text with and without a
-- return, and backspaces. After each step the box's text, maximal length and place holder and the
-- events its handler heard must be the model's. A mismatch names the seed and the step.
--
-- The rules: a script's text stands as given (while editing, a new one is a change) and a new maximal length leaves the text alone (the
-- maximal length limits typing only: typed characters are taken while the text is shorter, a
-- length of 0 or less limits nothing). A tap begins editing ("began"); while editing, typed
-- characters up to a return join the text ("changed" when any did), a backspace takes the last
-- character ("changed" when there was one), and a return ends editing ("ended", "return").

local t = require("harness")
local seeded = require("seeded")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local winHeight = director:getWinSize().height
local BACKSPACE = 7

local function characters(text)
  local list = {}
  for c in text:gmatch("[%z\1-\127\194-\244][\128-\191]*") do list[#list + 1] = c end
  return list
end

local PIECES = { "a", "b", "Z", "1", " ", "\195\169", "\228\184\173" }
local function random_text(g, most)
  local parts = {}
  for i = 1, g.int(0, most) do parts[i] = g.pick(PIECES) end
  return table.concat(parts)
end

local function tap(x, y)
  luarun.touch("began", { { id = 1, x = x, y = winHeight - y } })
  luarun.touch("ended", { { id = 1, x = x, y = winHeight - y } })
end

local function run(seed)
  local g = seeded.generator(seed)
  local box = ccui.EditBox:create({ width = 120, height = 30 }, "")
  box:setPosition(300, 200)
  scene:addChild(box)
  local heard = {}
  box:registerScriptEditBoxHandler(function(event, sender)
    heard[#heard + 1] = sender == box and event or "other box"
  end)
  local model = { text = "", max = -1, holder = "", editing = false }
  for step = 1, 25 do
    local where = string.format("seed %d step %d", seed, step)
    local want = {}
    local roll = g.int(1, 7)
    if roll == 1 then
      local text = random_text(g, 8)
      box:setText(text)
      if model.editing and text ~= model.text then want[#want + 1] = "changed" end
      model.text = text
    elseif roll == 2 then
      model.max = g.int(-1, 6)
      box:setMaxLength(model.max)
    elseif roll == 3 then
      model.holder = random_text(g, 4)
      box:setPlaceHolder(model.holder)
    elseif roll == 4 then
      tap(300, 200)
      if not model.editing then
        model.editing = true
        want[#want + 1] = "began"
      end
    elseif roll <= 6 then
      local typed = random_text(g, 4)
      local ends = g.chance(0.25)
      luarun.text(ends and typed .. "\n" .. random_text(g, 2) or typed)
      if model.editing then
        local have = #characters(model.text)
        local taken = characters(typed)
        if model.max > 0 then
          for i = #taken, math.max(model.max - have, 0) + 1, -1 do taken[i] = nil end
        end
        if #taken > 0 then
          model.text = model.text .. table.concat(taken)
          want[#want + 1] = "changed"
        end
        if ends then
          model.editing = false
          want[#want + 1] = "ended"
          want[#want + 1] = "return"
        end
      end
    else
      luarun.key(BACKSPACE, true)
      luarun.key(BACKSPACE, false)
      if model.editing and model.text ~= "" then
        local list = characters(model.text)
        list[#list] = nil
        model.text = table.concat(list)
        want[#want + 1] = "changed"
      end
    end
    t.equal(table.concat(heard, ","), table.concat(want, ","), where .. ": events of roll " .. roll)
    heard = {}
    t.equal(box:getText(), model.text, where .. ": text")
    t.equal(box:getMaxLength(), model.max, where .. ": maximal length")
    t.equal(box:getPlaceHolder(), model.holder, where .. ": place holder")
  end
  box:removeFromParent()
end

-- The case the seeds met first: the maximal length cut a script's text.
local fixed = ccui.EditBox:create({ width = 120, height = 30 }, "")
fixed:setMaxLength(3)
fixed:setText("abcd\195\169f")
t.equal(fixed:getText(), "abcd\195\169f", "a script's text longer than the maximal length")
fixed:setMaxLength(2)
t.equal(fixed:getText(), "abcd\195\169f", "a shorter maximal length keeps the text")

-- Boxes of heights no font size fits (their text takes the height less 12): made and usable.
for _, height in ipairs({ 3e9, -3e9, 0 / 0, 1 / 0, 5 }) do
  local box = ccui.EditBox:create({ width = 120, height = height }, "")
  t.check(box ~= nil, "a box of height " .. tostring(height))
  box:setText("ab")
  t.equal(box:getText(), "ab", "the text of a box of height " .. tostring(height))
end

t.at_frames({
  [2] = function()
    for seed = 1, 120 do run(seed) end
    t.done()
  end,
})
