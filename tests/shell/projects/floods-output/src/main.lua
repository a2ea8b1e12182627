-- A game that prints many lines each frame for twenty frames, then leaves: whoever reads its
-- output may have stopped reading long before. The processes it starts handle a broken pipe as
-- processes do by default (exit status 3 if not).
local ignored = os.execute([=[case $(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/self/status) in *[13579bdf]???) exit 1;; esac]=])
if ignored ~= 0 then os.exit(3) end
local frames = 0
local line = string.rep("x", 70)
cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    for i = 1, 200 do release_print(frames .. " " .. i .. " " .. line) end
    if frames == 20 then os.exit(0) end
end, 0, false)
