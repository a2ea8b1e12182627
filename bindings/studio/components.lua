-- The editor runtime's components: attributes, audio, a controller and a render-node holder.
return {
  ComAttribute = [[
    static create() -> "ccs.ComAttribute"
    static createInstance() -> "cc.Ref"
    getBool(key: string[, def: boolean = false]) -> boolean
    getFloat(key: string[, def: number = 0]) -> number
    getInt(key: string[, def: integer = 0]) -> integer
    getString(key: string[, def: string = ""]) -> string
    parse(jsonFile: string) -> boolean
    setBool(key: string, value: boolean)
    setFloat(key: string, value: number)
    setInt(key: string, value: integer)
    setString(key: string, value: string)
  ]],
  ComController = [[
    static new()
    static create() -> "ccs.ComController"
    static createInstance() -> "cc.Ref"
  ]],
  ComRender = [[
    static create(node: "cc.Node", comName: string) -> "ccs.ComRender" | () -> "ccs.ComRender"
    static createInstance() -> "cc.Ref"
    getNode() -> "cc.Node"
    setNode(node: "cc.Node")
  ]],
}
