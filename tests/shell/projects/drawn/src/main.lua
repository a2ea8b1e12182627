-- A headless game whose scene is a red layer under a green sprite. The player makes its surface
-- only when something first needs it; the frames are drawn all the same. The third frame reads
-- two pixels back and prints them, then the game ends.
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
local size = director:getWinSize()
scene:addChild(cc.LayerColor:create({ r = 255, g = 0, b = 0, a = 255 }))
local sprite = cc.Sprite:create()
sprite:setTextureRect({ x = 0, y = 0, width = 20, height = 20 })
sprite:setColor({ r = 0, g = 255, b = 0 })
sprite:setPosition(size.width / 2, size.height / 2)
scene:addChild(sprite)
local frames = 0
local reader = cc.GLNode:create()
reader:registerScriptDrawHandler(function()
    frames = frames + 1
    if frames < 3 then return end
    local ok, centre = pcall(gl.readPixels, size.width / 2, size.height / 2, 1, 1, 0x1908, 0x1401, 4)
    if not ok then
        release_print("skipped: " .. tostring(centre))
    else
        local corner = gl.readPixels(2, 2, 1, 1, 0x1908, 0x1401, 4)
        release_print("centre " .. table.concat(centre, ",") .. " corner " .. table.concat(corner, ","))
    end
    director:endToLua()
end)
scene:addChild(reader)
director:runWithScene(scene)
