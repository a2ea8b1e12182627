-- Shader programs compiled from GLSL on the current OpenGL context, their shared cache (the
-- engine's built-in programs and the scripts' own, by key) and program states (a program with
-- its uniform values); see stand-in/engine/renderer/GLProgram*.h.
return {
  GLProgram = [[
    static new()
    static createWithByteArrays(vertexSource: string, fragmentSource: string) -> "cc.GLProgram"
    static createWithFilenames(vertexFile: string, fragmentFile: string) -> "cc.GLProgram"
    initWithByteArrays(vertexSource: string, fragmentSource: string) -> boolean
    initWithFilenames(vertexFile: string, fragmentFile: string) -> boolean
    bindAttribLocation(attributeName: string, index: unsigned)
    getAttribLocation(attributeName: string) -> number
    link() -> boolean
    updateUniforms()
    use()
    reset()
    setUniformsForBuiltins(modelView: Mat4) | ()
    setUniformLocationI32<setUniformLocationWith1i>(location: integer, value: integer)
    getVertexShaderLog() -> string
    getFragmentShaderLog() -> string
  ]],

  GLProgramCache = [[
    static new()
    static getInstance() -> "cc.GLProgramCache"
    static destroyInstance()
    addGLProgram(program: "cc.GLProgram", key: string)
    getGLProgram(key: string) -> "cc.GLProgram"
    loadDefaultGLPrograms()
    reloadDefaultGLPrograms()
  ]],

  GLProgramState = [[
    static create(program: "cc.GLProgram") -> "cc.GLProgramState"
    static getOrCreateWithGLProgram(program: "cc.GLProgram") -> "cc.GLProgramState"
    static getOrCreateWithGLProgramName(key: string) -> "cc.GLProgramState"
    getGLProgram() -> "cc.GLProgram"
    setGLProgram(program: "cc.GLProgram")
    apply(modelView: Mat4)
    applyGLProgram(modelView: Mat4)
    applyAttributes([applyAttribFlags: boolean = true])
    applyUniforms()
    getUniformCount() -> number
    getVertexAttribCount() -> number
    getVertexAttribsFlags() -> number
    setUniformInt(location: integer, value: integer) | (name: string, value: integer)
    setUniformFloat(location: integer, value: number) | (name: string, value: number)
    setUniformVec2(location: integer, value: Vec2) | (name: string, value: Vec2)
    setUniformVec3(location: integer, value: Vec3) | (name: string, value: Vec3)
    setUniformVec4(location: integer, value: Vec4) | (name: string, value: Vec4)
    setUniformMat4(location: integer, value: Mat4) | (name: string, value: Mat4)
    setUniformTexture(name: string, textureId: unsigned) | (name: string, texture: "cc.Texture2D")
  ]],
}
