-- The functions the hostile walk never calls, each with its reason. A key is either
-- "<Lua type>:<key>" (one class's entry, also reached through its subclasses) or ":<key>" (that key
-- in every class). Everything else reachable from the started host is walked.
return {
  -- They end or stall the run by design.
  ["cc.Director:endToLua"] = "ends the director: the frames after the walk would not run",
  ["cc.Application:run"] = "enters the application's endless frame loop",
  ["cc.Console:wait"] = "blocks the thread for as many seconds as it is given",
  ["gl.drawArrays"] = "draws as many vertices as it is given: a count of 2^31 keeps the software rasterizer busy for minutes",
  -- They start network transfers to whatever address they are given; the HTTP request tests run
  -- them against their own loopback servers.
  ["HTTPRequest:start"] = "starts a transfer to the request's URL",
  ["Network:createHTTPRequest"] = "makes and starts a transfer to the URL given",
  ["cc.XMLHttpRequest:send"] = "starts a transfer to the URL the request was opened with",
  ["cc.Application:openURL"] = "starts the desktop's opener (xdg-open) on whatever it is given",
}
