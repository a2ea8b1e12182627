-- Scene transitions and the ease interface several of them implement.
local rows = {}

local scene = '"cc.Scene"!'
local plain = 'static create(duration: number, scene: ' .. scene .. ') -> "cc.%s"'
local orientation = 'orientation: integer as cocos2d::TransitionScene::Orientation'
local flip = 'static create(duration: number, scene: ' .. scene .. ') -> "cc.%s" | (duration: number, scene: ' .. scene
  .. ', ' .. orientation .. ') -> "cc.%s"'
-- The ease interface is reached through the object's dynamic type.
local ease = 'easeActionWithAction(action: "cc.ActionInterval") -> "cc.ActionInterval" => '
  .. '[&] { auto* e = dynamic_cast<cocos2d::TransitionEaseScene*>(self); return e ? e->easeActionWithAction(a0) : nullptr; }()'

for _, name in ipairs({
  "TransitionCrossFade", "TransitionFadeBL", "TransitionFadeDown", "TransitionFadeUp", "TransitionJumpZoom",
  "TransitionRotoZoom", "TransitionMoveInR", "TransitionMoveInT", "TransitionMoveInB", "TransitionSlideInR",
  "TransitionSlideInT", "TransitionSlideInB", "TransitionSplitRows", "TransitionProgress",
  "TransitionProgressRadialCCW", "TransitionProgressRadialCW", "TransitionProgressHorizontal",
  "TransitionProgressVertical", "TransitionProgressInOut", "TransitionProgressOutIn",
}) do
  rows[name] = plain:format(name)
end

for _, name in ipairs({
  "TransitionFlipAngular", "TransitionFlipX", "TransitionFlipY", "TransitionZoomFlipAngular", "TransitionZoomFlipX",
  "TransitionZoomFlipY",
}) do
  rows[name] = flip:format(name, name)
end

rows.TransitionScene = plain:format("TransitionScene") .. "\n    finish()\n    hideOutShowIn()\n"
rows.TransitionSceneOriented = 'static create(duration: number, scene: ' .. scene .. ', ' .. orientation
  .. ') -> "cc.TransitionSceneOriented"'
rows.TransitionFade = 'static create(duration: number, scene: ' .. scene .. ') -> "cc.TransitionFade" | '
  .. '(duration: number, scene: ' .. scene .. ', color: Color3B) -> "cc.TransitionFade"'

-- No box ever has this type: an object reaches the interface through its dynamic type, never
-- through the wrong part, and an object without one is refused.
rows.TransitionEaseScene = 'dynamic easeActionWithAction(action: "cc.ActionInterval") -> "cc.ActionInterval"'

for _, name in ipairs({ "TransitionMoveInL", "TransitionSlideInL", "TransitionSplitCols" }) do
  rows[name] = plain:format(name) .. "\n    action() -> \"cc.ActionInterval\"\n    " .. ease .. "\n"
end
for _, name in ipairs({ "TransitionShrinkGrow", "TransitionTurnOffTiles" }) do
  rows[name] = plain:format(name) .. "\n    " .. ease .. "\n"
end
rows.TransitionFadeTR = plain:format("TransitionFadeTR") .. "\n    actionWithSize(size: Size) -> \"cc.ActionInterval\"\n    "
  .. ease .. "\n"

rows.TransitionPageTurn = [[
    static create(duration: number, scene: "cc.Scene"!, backwards: boolean) -> "cc.TransitionPageTurn"
    actionWithSize(size: Size) -> "cc.ActionInterval"
    initWithDuration(duration: number, scene: "cc.Scene"!, backwards: boolean) -> boolean
]]

return rows
