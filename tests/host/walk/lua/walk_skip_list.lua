-- The functions the hostile walk never calls, each with its reason. A key is either
-- "<Lua type>:<key>" (one class's entry, also reached through its subclasses) or ":<key>" (that key
-- in every class). Everything else reachable from the started host is walked.
return {
  -- They end or stall the run by design.
  ["cc.Director:endToLua"] = "ends the director: the frames after the walk would not run",
  ["cc.Director:mainLoop"] = "drives a nested frame from inside the walk's own frame; nested main loops are being refused in separate work",
  ["cc.Application:run"] = "enters the application's endless frame loop",
  -- They keep objects alive for good by design, which the leak checker would report.
  [":retain"] = "a retain without its release keeps the object for the rest of the run",
  ["tolua.takeownership"] = "an engine object given to Lua without a collector is kept, not freed (logged)",
  ["tolua.releaseownership"] = "an object Lua gives up belongs to no one afterwards and is never freed",

  -- Being made sound in parallel work; the walk takes them back once that work is merged.
  ["tolua.cast"] = "retypes boxes to any class; the dynamic-type check is separate work",
  [":release"] = "script release() reckoning is separate work (a script release can free an object the engine holds)",
  [":autorelease"] = "a second autorelease over-releases at the end of the frame; release reckoning is separate work",
  ["cc.Node:addChild"] = "adding an ancestor makes a cycle; cycle refusal is separate work",
  ["cc.Node:setParent"] = "the parent is kept without a reference; separate work",
  ["cc.Director:getMatrix"] = "matrix kinds outside the three stacks are separate work",
  ["cc.Director:loadIdentityMatrix"] = "matrix kinds outside the three stacks are separate work",
  ["cc.Director:loadMatrix"] = "matrix kinds outside the three stacks are separate work",
  ["cc.Director:multiplyMatrix"] = "matrix kinds outside the three stacks are separate work",
  ["cc.Director:pushMatrix"] = "matrix kinds outside the three stacks are separate work",
  ["cc.Director:popMatrix"] = "matrix kinds outside the three stacks are separate work",
  ["cc.LuaLoadChunksFromZIP"] = "long zip entry names are separate work",
}
