-- Timelines: the timeline action, its cache, the action-tag record, the timeline node and the
-- track. The last-frame callback keeps the script's function (manual/timelines.cpp). A cache box
-- kept across destroyInstance holds no object any more: its methods refuse it.
return {
  ActionTimeline = [[
    static new()
    static create() -> "ccs.ActionTimeline"
    init() -> boolean
    play(name: string, loop: boolean)
    pause()
    resume()
    isPlaying() -> boolean
    gotoFrameAndPause(frame: integer)
    gotoFrameAndPlay(start: integer) | (start: integer, loop: boolean) | (start: integer, finish: integer, loop: boolean) | (start: integer, finish: integer, current: integer, loop: boolean)
    setTimeSpeed(speed: number)
    getTimeSpeed() -> number
    setDuration(duration: integer)
    getDuration() -> integer
    getStartFrame() -> integer
    getEndFrame() -> integer
    setCurrentFrame(frame: integer)
    getCurrentFrame() -> integer
    addTimeline(timeline: "ccs.Timeline")
    removeTimeline(timeline: "ccs.Timeline")
    getTimelines() -> array of "ccs.Timeline"
    addAnimationInfo(info: any) => if (!rows::timelines::add_animation_info(L, self)) return bindings::invalid_arguments(L, $CNAME)
    removeAnimationInfo(name: string)
    IsAnimationInfoExists(name: string) -> boolean
    getAnimationInfo(name: string) => return rows::timelines::push_animation_info(L, self->getAnimationInfo(a0))
    clearFrameEventCallFunc()
    clearLastFrameCallFunc()
    setLastFrameCallFunc(callback: any) => rows::timelines::set_last_frame_call(L, self)
  ]],

  ActionTimelineCache = [[
    static createAction(file: string) -> "ccs.ActionTimeline"
    static destroyInstance()
    init()
    purge()
    removeAction(file: string)
    loadAnimationActionWithFile(file: string) -> "ccs.ActionTimeline"
    loadAnimationActionWithFlatBuffersFile(file: string) -> "ccs.ActionTimeline"
    loadAnimationActionWithContent(file: string, content: string) -> "ccs.ActionTimeline"
    createActionFromJson(file: string) -> "ccs.ActionTimeline"
    createActionWithFlatBuffersFile(file: string) -> "ccs.ActionTimeline"
    createActionWithFlatBuffersForSimulator(file: string) -> "ccs.ActionTimeline"
  ]],

  ActionTimelineData = [[
    static create(actionTag: integer) -> "ccs.ActionTimelineData"
    setActionTag(actionTag: integer)
    getActionTag() -> integer
  ]],

  ActionTimelineNode = [[
    static new()
    static create(root: "cc.Node", action: "ccs.ActionTimeline") -> "ccs.ActionTimelineNode"
    init(root: "cc.Node", action: "ccs.ActionTimeline") -> boolean | () -> boolean
    setRoot(root: "cc.Node")
    getRoot() -> "cc.Node"
    setActionTimeline(action: "ccs.ActionTimeline")
    getActionTimeline() -> "ccs.ActionTimeline"
  ]],

  Timeline = [[
    static new()
    static create() -> "ccs.Timeline"
    clone() -> "ccs.Timeline"
    gotoFrame(frame: integer)
    stepToFrame(frame: integer)
    getFrames() -> array of "ccs.Frame"
    addFrame(frame: "ccs.Frame")
    insertFrame(frame: "ccs.Frame", index: integer)
    removeFrame(frame: "ccs.Frame")
    setActionTag(tag: integer)
    getActionTag() -> integer
    setNode(node: "cc.Node")
    getNode() -> "cc.Node"
    setActionTimeline(action: "ccs.ActionTimeline")
    getActionTimeline() -> "ccs.ActionTimeline"
  ]],
}
