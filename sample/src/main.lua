-- Sample battle project: a scene of nodes run by the director, a grid path found with AStar, a
-- road found with NewAStar, and a few frames of the map runtime on a handful of units with their
-- events printed, one map frame per director frame. When the frames are done the director is
-- ended, so the player finishes by itself.
-- Each part runs when its classes are registered in this host and says so when they are not.
--
-- What it shows: the board of the grid search (walls, floor and the path found), the units as
-- sprites with their names on the battlefield, each moving as the map frames move it, and the
-- last frame's events. Touching a unit prints "sample: touched" and its name.
-- Switches from the environment:
--   SAMPLE_KEEP_RUNNING=1  plays the map frames slowly and keeps running until the window closes;
--   SAMPLE_FRAME_PNG=name  saves the battle as drawn after the last map frame, as that PNG in the
--                          writable folder.

local say = release_print
local keep_running = os.getenv("SAMPLE_KEEP_RUNNING") == "1"
local frame_png = os.getenv("SAMPLE_FRAME_PNG")

local function c4f(r, g, b, a)
    return { r = r, g = g, b = b, a = a }
end

local function can_draw()
    return cc and cc.Sprite and cc.LayerColor and cc.DrawNode and cc.Label and cc.EventListenerTouchOneByOne
end

-- Where a unit of the map runtime stands on the screen.
local function unit_place(u)
    return 430 + u.x_, 180 + u.y_ * 3
end

-- Scene: a board of unit nodes under a scene.
local function build_scene()
    if not (cc and cc.Node and cc.Scene) then
        say("scene: the core node classes are not registered in this host")
        return
    end
    local scene = cc.Scene:create()
    if can_draw() then
        scene:addChild(cc.LayerColor:create({ r = 36, g = 52, b = 40, a = 255 }), -1)
        local title = cc.Label:createWithSystemFont("Battle Sample", "Arial", 28)
        title:setPosition(480, 600)
        scene:addChild(title, 2, 2)
        local events = cc.Label:createWithSystemFont("", "Arial", 16)
        events:setPosition(480, 40)
        scene:addChild(events, 2, 3)
    end
    local board = cc.Node:create()
    scene:addChild(board, 1, 1)
    for i = 1, 4 do
        local image = i <= 2 and "res/archer.png" or "res/raider.png"
        local u = can_draw() and cc.Sprite:create(image) or cc.Node:create()
        board:addChild(u, i, 100 + i)
    end
    say(string.format("scene: %d unit nodes on the board, unit 3 found by tag: %s", #board:getChildren(),
        tostring(board:getChildByTag(103) ~= nil)))
    return scene
end

-- The grid drawn on the scene: walls, floor, and the path's cells joined by a line.
local function draw_grid(scene, rows, path)
    if not (scene and can_draw()) then
        return
    end
    local cell, left, top = 40, 40, 520
    local grid = cc.DrawNode:create()
    for y, row in ipairs(rows) do
        for x = 1, #row do
            local x0, y0 = left + (x - 1) * cell, top - y * cell
            local wall = row:sub(x, x) == "#"
            local color = wall and c4f(0.35, 0.3, 0.25, 1) or c4f(0.55, 0.7, 0.45, 1)
            grid:drawSolidRect({ x = x0 + 1, y = y0 + 1 }, { x = x0 + cell - 1, y = y0 + cell - 1 }, color)
        end
    end
    local previous
    for _, step in ipairs(path) do
        local p = { x = left + (step[1] + 0.5) * cell, y = top - (step[2] + 0.5) * cell }
        if previous then
            grid:drawSegment(previous, p, 3, c4f(1, 0.85, 0.2, 1))
        end
        grid:drawDot(p, 6, c4f(1, 0.85, 0.2, 1))
        previous = p
    end
    scene:addChild(grid, 0, 4)
end

-- Grid path: walls with one gap each, searched with A* and then smoothed.
local function find_grid_path(scene)
    if not (AStar and AStarNodeGrid) then
        say("grid path: AStar is not registered in this host")
        return
    end
    local rows = { "........", "######..", "........", "..######", "........" }
    local grid = AStarNodeGrid:create(#rows[1], #rows)
    for y, row in ipairs(rows) do
        for x = 1, #row do
            grid:setWalkable(x - 1, y - 1, row:sub(x, x) ~= "#")
        end
    end
    grid:setStartNode(0, 0)
    grid:setEndNode(0, 4)
    local astar = AStar:create()
    if not astar:findPath(grid) then
        say("grid path: no path")
        return
    end
    local function steps()
        local out = {}
        for i = 0, astar:getCount() - 1 do
            local node = astar:getNodeAtIndex(i)
            out[#out + 1] = node:getX() .. "," .. node:getY()
        end
        return table.concat(out, " ")
    end
    say("grid path: " .. steps())
    astar:floyd()
    say("grid path smoothed: " .. steps())
    local path = {}
    for i = 0, astar:getCount() - 1 do
        local node = astar:getNodeAtIndex(i)
        path[#path + 1] = { node:getX(), node:getY() }
    end
    draw_grid(scene, rows, path)
end

-- Road: one walkable row of cells, searched from one end to the other.
local function find_road()
    if not NewAStar then
        say("road: NewAStar is not registered in this host")
        return
    end
    local finder = NewAStar:new()
    local points = {}
    for column = 0, 48 do
        points[#points + 1] = { 72, 16 * column - 8 }
    end
    finder:setWalkableGrid(points, true)
    local road = finder:selectRoad(72, 24, 72, 88)
    if type(road) ~= "table" then
        say("road: none")
        return
    end
    local cells = {}
    for i, point in ipairs(road) do
        cells[i] = point[1] .. "," .. point[2]
    end
    say("road (goal first): " .. table.concat(cells, " "))
end

-- Map runtime: two archers of camp 2 and two raiders of camp 8 walking toward each other.
local function unit(fields)
    local u = {
        id_ = "?", mainID_ = 0, index_ = 0, classIndex_ = 4, destroyed_ = false, collisionEnabled_ = true,
        collisionLock_ = 0, radius_ = 10, x_ = 0, y_ = 0, radiusOffsetX_ = 0, radiusOffsetY_ = 0,
        fireVision_ = 0, fireRange_ = 0, campId_ = 0, maskId_ = 0, curState = 0, _willNearAttackIndex = 0,
        offsetX_ = 0, offsetY_ = 0, _hpDiffX = 0, _hpDiffY = 0, AImode_ = 0, walkLayer_ = 0, isHide = false,
    }
    for k, v in pairs(fields) do
        u[k] = v
    end
    return u
end

local function describe(event)
    local text = tostring(event[1]) .. " " .. tostring(event[2])
    if type(event[3]) == "table" then
        text = text .. " " .. table.concat(event[3], ",")
    elseif event[3] ~= nil then
        text = text .. " " .. tostring(event[3])
    end
    return text
end

-- Answers a function that plays the next map frame and tells whether frames remain, or nil.
local function map_frames(scene)
    if not MapRuntimeC then
        say("map runtime: MapRuntimeC is not registered in this host")
        return nil
    end
    local units = {
        unit{ id_ = "archer-1", index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = 160, fireRange_ = 90, x_ = 0, y_ = 0 },
        unit{ id_ = "archer-2", index_ = 2, campId_ = 2, maskId_ = 8, fireVision_ = 160, fireRange_ = 90, x_ = 0, y_ = 40 },
        unit{ id_ = "raider-1", index_ = 3, campId_ = 8, maskId_ = 2, fireVision_ = 120, fireRange_ = 60, x_ = 400, y_ = 0 },
        unit{ id_ = "raider-2", index_ = 4, campId_ = 8, maskId_ = 2, fireVision_ = 120, fireRange_ = 60, x_ = 400, y_ = 40 },
    }
    -- Held across the director's frames, past the autorelease pool; let go after the last frame.
    local runtime = MapRuntimeC:create()
    runtime:retain()
    local dt = 1 / 60
    local frame, last = 0, 8
    local board = scene and scene:getChildByTag(1)
    local events_label = scene and scene:getChildByTag(3)
    -- Each unit's sprite stands where its unit is, named under it; a touch on it is reported.
    local function place_units()
        for _, u in ipairs(units) do
            local sprite = board and board:getChildByTag(100 + u.index_)
            if sprite then
                sprite:setPosition(unit_place(u))
            end
        end
    end
    if board and can_draw() then
        for _, u in ipairs(units) do
            local sprite = board:getChildByTag(100 + u.index_)
            local name = cc.Label:createWithSystemFont(u.id_, "Arial", 14)
            name:setPosition(20, -10)
            sprite:addChild(name)
            local listener = cc.EventListenerTouchOneByOne:create()
            listener:registerScriptHandler(function(touch)
                local p = sprite:convertToNodeSpace(touch:getLocation())
                local size = sprite:getContentSize()
                if p.x >= 0 and p.y >= 0 and p.x < size.width and p.y < size.height then
                    say("sample: touched " .. u.id_)
                    return true
                end
                return false
            end, 40)
            cc.Director:getInstance():getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, sprite)
        end
        place_units()
    end
    return function()
        frame = frame + 1
        local events = runtime:newTick(units, {}, frame == 1 and units or {}, {}, dt)
        local texts = {}
        for i, event in ipairs(events) do
            texts[i] = describe(event)
        end
        say(string.format("map frame %d: raiders at x=%d, events: %s", frame, units[3].x_,
            #texts > 0 and table.concat(texts, " | ") or "none"))
        if events_label then
            events_label:setString(string.format("frame %d: %s", frame,
                #texts > 0 and table.concat(texts, " | ") or "no events"))
        end
        for _, raider in ipairs({ units[3], units[4] }) do
            raider.x_ = raider.x_ - 60
        end
        place_units()
        if frame < last then
            return true
        end
        runtime:release()
        return false
    end
end

-- The director ends after its next frame; without the director's class the run ends here.
local function end_director(director)
    if director and director.endToLua then
        say("sample done: ending the director")
        director:endToLua()
    else
        say("sample done: the director class is not registered in this host, leaving now")
        os.exit(0)
    end
end

-- Draws the scene into a render texture and saves it in the writable folder.
local function save_frame(scene, name)
    if not (scene and cc.RenderTexture) then
        return
    end
    local size = cc.Director:getInstance():getWinSize()
    local target = cc.RenderTexture:create(size.width, size.height)
    if not target then
        say("sample: no render texture to save the frame in")
        return
    end
    target:beginWithClear(0, 0, 0, 1)
    scene:visit()
    target:endToLua()
    local saved = target:saveToFile(name, true)
    say("sample: frame saved as " .. name .. ": " .. tostring(saved))
end

local director = cc and cc.Director and cc.Director.getInstance and cc.Director:getInstance()
local scene = build_scene()
if director and scene then
    if director:getRunningScene() then
        director:replaceScene(scene)
    else
        director:runWithScene(scene)
    end
end
find_grid_path(scene)
find_road()
-- The finders of the parts above are no longer referenced: free them now.
collectgarbage("collect")

local next_map_frame = map_frames(scene)
local scheduler = director and director.getScheduler and director:getScheduler()
if next_map_frame and scheduler and scheduler.scheduleScriptFunc then
    local entry
    entry = scheduler:scheduleScriptFunc(function()
        if not next_map_frame() then
            scheduler:unscheduleScriptEntry(entry)
            next_map_frame = nil
            -- The map runtime is no longer referenced: free it before the end.
            collectgarbage("collect")
            if frame_png then
                save_frame(scene, frame_png)
            end
            if keep_running then
                say("sample: running until the window is closed")
            else
                end_director(director)
            end
        end
    end, keep_running and 0.4 or 0, false)
else
    while next_map_frame and next_map_frame() do end
    next_map_frame = nil
    collectgarbage("collect")
    end_director(director)
end
