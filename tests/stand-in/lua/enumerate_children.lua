-- enumerateChildren takes the engine's search syntax: each step of a "/" path is a regular
-- expression matched against the whole name, a leading "//" searches from every node of the
-- subtree (a node's own matches before those further down), a trailing "/.." from the parent.
-- A pattern that is no regular expression finds nothing.

local t = require("harness")

-- top
--   btn_1 (1)           btn_4 (4)   panel (6)
--     btn_2 (2)  label (7)            btn_5 (5)
--                  btn_3 (3)
local function node(parent, name, tag)
  local n = cc.Node:create()
  n:setName(name)
  n:setTag(tag)
  if parent then parent:addChild(n) end
  return n
end
local top = node(nil, "top", 0)
local b1 = node(top, "btn_1", 1)
local b2 = node(b1, "btn_2", 2)
local label = node(b1, "label", 7)
node(label, "btn_3", 3)
node(top, "btn_4", 4)
local panel = node(top, "panel", 6)
node(panel, "btn_5", 5)

local function found(from, name, stop_at)
  local tags = {}
  t.equal(from:enumerateChildren(name, function(child)
    tags[#tags + 1] = child:getTag()
    return child:getTag() == stop_at
  end), from, "returns self")
  return table.concat(tags, ",")
end

for _, case in ipairs({
  { top, "btn_1", "1" },
  { top, "btn_.*", "1,4" },
  { top, "//btn_.*", "1,4,2,3,5" },
  { top, "//btn_.*", "1,4", 4 },
  { top, "panel/btn_5", "5" },
  { top, "[a-z]+/btn_[0-9]", "5" },
  { top, "//label/btn_3", "3" },
  { b2, "btn_.*/..", "2" },
  { top, "btn_.*/..", "" },
  { top, "btn_(", "" },
  { top, "//[", "" },
  { top, "btn", "" },
}) do
  local from, name, want, stop_at = case[1], case[2], case[3], case[4]
  t.equal(found(from, name, stop_at), want, from:getName() .. " " .. name)
end

-- Groups nested 256 deep still match; deeper ones are refused (found nothing, logged) before the
-- compiler descends into them: 20,000 of them ran the stack out. Parentheses that are escaped or
-- inside brackets open no group (2,000 of them: the compiler also descends once per atom of a
-- sequence, which the sanitizer build's larger frames feel long before the release build does).
local function nested(depth, inner)
  return string.rep("(", depth) .. inner .. string.rep(")", depth)
end
for _, case in ipairs({
  { nested(256, "btn_1"), "1" },
  { nested(257, "btn_1"), "" },
  { nested(20000, "btn_1"), "" },
  { "//" .. nested(20000, "x") .. "/..", "" },
  { "btn_1" .. string.rep("\\(", 2000), "" },
  { "btn_[" .. string.rep("(", 2000) .. "]", "" },
  { "btn_1|x" .. string.rep("[(]", 2000), "1" },
}) do
  t.equal(found(top, case[1]), case[2], #case[1] .. " characters: " .. case[1]:sub(1, 12))
end

-- A pattern matched against a very long name neither runs the stack out nor fails to match.
local long = node(nil, "long", 0)
node(long, string.rep("a", 200000), 1)
t.equal(found(long, "(a|b)*"), "1", "a name of 200,000 characters")

-- A whole-tree search goes on after the handler removed the node searched from, its only
-- holder being its parent (past the frame that made it): the rest of its subtree is still found.
local parent = node(nil, "parent", 0)
parent:retain()
local searched = node(parent, "searched", 0)
node(node(searched, "z", 1), "z", 2)
t.at_frames({
  [2] = function()
    local tags = {}
    searched:enumerateChildren("//z", function(child)
      tags[#tags + 1] = child:getTag()
      if #tags == 1 then searched:removeFromParent() end
    end)
    t.equal(table.concat(tags, ","), "1,2", "the search outlives the removal of its node")
    parent:release()
    t.done()
  end,
})
