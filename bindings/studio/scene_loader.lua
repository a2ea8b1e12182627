-- The scene loader "cc.CSLoader" (table "cc"). It is no engine reference-counted class: a loader
-- made by "new" belongs to its box (freed by the collector named in module.lua), the shared one to
-- the engine; destroyInstance detaches the shared loader's box first. The callable of
-- createNode's two-argument form is counted, never read. "createTimeline" is hand-written
-- (manual/scene_loader.cpp).
return {
  CSLoader = [[
    static new()
    bindCallback(callbackName: string, callbackType: string, sender: "ccui.Widget", handler: "cc.Node") -> boolean
    static createNode(file: string, callback: any) -> "cc.Node" | (file: string) -> "cc.Node"
    createNodeFromJson(file: string) -> "cc.Node"
    createNodeWithFlatBuffersFile(file: string) -> "cc.Node"
    createNodeWithFlatBuffersForSimulator(file: string) -> "cc.Node"
    static destroyInstance() => bindings::destroy_plain_singleton(L, "cc.CSLoader", cocos2d::CSLoader::current(), &cocos2d::CSLoader::destroyInstance)
    static getInstance() -> "cc.CSLoader"
    getJsonPath() -> string
    init()
    isRecordJsonPath() -> boolean
    loadNodeWithContent(content: string) -> "cc.Node"
    loadNodeWithFile(file: string) -> "cc.Node"
    purge()
    setJsonPath(path: string)
    setRecordJsonPath(record: boolean)
  ]],
}
