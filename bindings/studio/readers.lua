-- The editor's widget-file and scene-file readers (the custom widget reader class is registered
-- by hand in manual/readers.cpp).
local attach = "cocostudio::SceneReader::AttachComponentType"

return {
  GUIReader = [[
    static destroyInstance()
    getFilePath() -> string
    static getInstance() -> "ccs.GUIReader"
    getVersionInteger(version: string) -> integer
    setFilePath(path: string)
    widgetFromBinaryFile(file: string) -> "ccui.Widget"
    widgetFromJsonFile(file: string) -> "ccui.Widget"
  ]],
  SceneReader = ([[
    createNodeWithSceneFile(file: string[, attachComponent: integer as ATTACH = ATTACH::ENTITY_NODE]) -> "cc.Node"
    static destroyInstance()
    getAttachComponentType() -> integer => static_cast<int>(self->getAttachComponentType())
    static getInstance() -> "ccs.SceneReader"
    getNodeByTag(tag: integer) -> "cc.Node"
    static sceneReaderVersion() -> string
    setTarget(selector: any)
  ]]):gsub("ATTACH", attach),
}
