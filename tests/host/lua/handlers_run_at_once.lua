-- A binding whose engine call runs a script handler at once (a scroll view scrolled with no
-- time tells its listener before the call returns) still answers what it should, and the values
-- of its caller survive: from the main thread and from a coroutine, whose resume frame is on the
-- main thread's stack while the handler runs there.
local t = require("harness")

local function scroll_view()
  local view = ccui.ScrollView:create()
  view:setDirection(1)  -- vertical
  view:setContentSize({ width = 100, height = 100 })
  view:setInnerContainerSize({ width = 100, height = 400 })
  view:jumpToTop()
  local heard = 0
  view:addEventListener(function(sender, event)
    heard = heard + 1
    return sender, event  -- answers the listener's caller ignores
  end)
  return view, function() return heard end
end

-- The binding's answer (the view itself) and the caller's own values around the call.
local function scroll(view)
  local before = "before"
  local answer, extra = view:scrollToBottom(0, false)
  view:jumpToTop()
  return before, answer == view, extra, select("#", view:scrollToTop(0, true))
end

local view, heard = scroll_view()
local before, same, extra, count = scroll(view)
t.equal(before, "before", "the caller's value, main thread")
t.check(same, "scrollToBottom answers its view, main thread")
t.equal(extra, nil, "one answer, main thread")
t.equal(count, 1, "scrollToTop answers one value, main thread")
t.check(heard() >= 2, "the listener ran at once, main thread")

local co = coroutine.create(function(first)
  local got = { scroll(view) }
  local again = coroutine.yield(first, unpack(got, 1, 4))
  return again, select("#", view:scrollToBottom(0, false)), view:scrollToTop(0, false) == view
end)
local heard_before = heard()
local kept = { "kept", 1, 2 }
local ok, first, b, s, e, c = coroutine.resume(co, "first")
t.check(ok, "the coroutine ran: " .. tostring(first))
t.equal(first, "first", "the resume argument reaches the coroutine")
t.equal(b, "before", "the caller's value, coroutine")
t.check(s, "scrollToBottom answers its view, coroutine")
t.equal(e, nil, "one answer, coroutine")
t.equal(c, 1, "scrollToTop answers one value, coroutine")
local again, n, same_again
ok, again, n, same_again = coroutine.resume(co, "again")
t.check(ok, "the coroutine finished: " .. tostring(again))
t.equal(again, "again", "the second resume argument")
t.equal(n, 1, "scrollToBottom answers one value after a yield")
t.check(same_again, "scrollToTop answers its view after a yield")
t.equal(coroutine.status(co), "dead", "the coroutine ended")
t.check(heard() >= heard_before + 4, "the listener ran at once, coroutine")
t.equal(table.concat(kept, ","), "kept,1,2", "the main thread's values")
