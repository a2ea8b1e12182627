-- An asynchronous armature load still queued when the program ends, after the data manager was
-- destroyed: the queued read gives back the manager and the target when it is dropped (under
-- LeakSanitizer a leaked manager fails this test).
local manager = ccs.ArmatureDataManager:getInstance()
local heard = 0
manager:addArmatureFileInfoAsync("fixtures/hero.json", function(percent) heard = heard + 1 end)
ccs.ArmatureDataManager:destroyInstance()
assert(heard == 0, "the load waits for a frame")
assert(ccs.ArmatureDataManager:getInstance() ~= nil, "a new manager after destroyInstance")
