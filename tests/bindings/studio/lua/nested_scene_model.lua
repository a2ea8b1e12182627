-- Seeded random sets of scene-loader files that nest one another (in two folders, each file named
-- in several spellings: "./", "folder/../", from the other folder, missing) against a model: a
-- nested entry is the tree of its file dressed with the entry's name, tag and position, and an
-- entry naming a file already being read, however it is spelt, is left out.
local t = require("harness")
local seeded = require("seeded")

local folder = assert(os.getenv("TMPDIR"), "TMPDIR names the test's folder")
os.execute("mkdir -p '" .. folder .. "/sub'")
local FILES = { "s1.json", "s2.json", "sub/s3.json", "sub/s4.json" }

-- The spellings of file j from the folder of file i.
local function spellings(i, j)
  local inSub, targetSub = i > 2, j > 2
  local base = FILES[j]:match("[^/]+$")
  if inSub == targetSub then
    return { base, "./" .. base, (inSub and "../sub/" or "sub/../") .. base }
  end
  return inSub and { "../" .. base, ".././" .. base } or { "sub/" .. base, "./sub/" .. base }
end

local function generate(g)
  local docs, entries = {}, {}
  for i = 1, #FILES do
    local root = { name = "root" .. i, tag = 100 + i, x = g.int(-50, 50), y = g.int(-50, 50) }
    local children, parts = {}, {}
    for c = 1, g.int(0, 3) do
      local e = {}
      if g.chance(0.7) then
        e.target = g.int(0, #FILES)
        e.file = e.target == 0 and "nothere.json" or g.pick(spellings(i, e.target))
      end
      if g.chance(0.6) then e.name = "e" .. i .. "_" .. c end
      if g.chance(0.5) then e.tag = g.int(1, 99) end
      if g.chance(0.5) then e.x, e.y = g.int(-50, 50), g.int(-50, 50) end
      children[#children + 1] = e
      local members = { string.format('"classname":%q', e.target and "ProjectNode" or "Node") }
      if e.file then members[#members + 1] = string.format('"fileName":%q', e.file) end
      if e.name then members[#members + 1] = string.format('"name":%q', e.name) end
      if e.tag then members[#members + 1] = string.format('"tag":%d', e.tag) end
      if e.x then members[#members + 1] = string.format('"position":{"x":%d,"y":%d}', e.x, e.y) end
      parts[#parts + 1] = "{" .. table.concat(members, ",") .. "}"
    end
    entries[i] = { root = root, children = children }
    docs[i] = string.format('{"nodeTree":{"classname":"Node","name":%q,"tag":%d,' ..
                            '"position":{"x":%d,"y":%d},"children":[%s]}}',
                            root.name, root.tag, root.x, root.y, table.concat(parts, ","))
  end
  return docs, entries
end

-- The tree file i must build while the files of `reading` are being read.
local function model(entries, i, reading)
  local r = entries[i].root
  local node = { name = r.name, tag = r.tag, x = r.x, y = r.y, children = {} }
  reading[i] = true
  for _, e in ipairs(entries[i].children) do
    local child
    if not e.target then
      child = { name = e.name or "", tag = e.tag or -1, x = e.x or 0, y = e.y or 0, children = {} }
    elseif e.target > 0 and not reading[e.target] then
      child = model(entries, e.target, reading)
      child.name, child.tag = e.name or child.name, e.tag or child.tag
      if e.x then child.x, child.y = e.x, e.y end
    end
    node.children[#node.children + 1] = child
  end
  reading[i] = nil
  return node
end

local function compare(node, want, where)
  where = where .. "/" .. want.name
  t.equal(node:getName(), want.name, where .. " name")
  t.equal(node:getTag(), want.tag, where .. " tag")
  t.equal(node:getPositionX(), want.x, where .. " x")
  t.equal(node:getPositionY(), want.y, where .. " y")
  local children = node:getChildren()
  t.equal(#children, #want.children, where .. " children")
  for k, child in ipairs(children) do compare(child, want.children[k], where) end
end

t.run({
  { "seeded nested scene files", function()
    for seed = 1, 120 do
      local g = seeded.generator(seed)
      local docs, entries = generate(g)
      for i, text in ipairs(docs) do
        local f = assert(io.open(folder .. "/" .. FILES[i], "wb"))
        f:write(text)
        f:close()
      end
      local top = g.int(1, #FILES)
      local ok, err = pcall(function()
        local root = cc.CSLoader:createNode(folder .. "/" .. FILES[top])
        t.check(root ~= nil, "the scene reads")
        compare(root, model(entries, top, {}), "")
      end)
      if not ok then
        error(string.format("seed %d, file %s: %s\n%s", seed, FILES[top], tostring(err),
                            table.concat(docs, "\n")), 0)
      end
    end
  end },
})
