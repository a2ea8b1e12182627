-- Shader programs, their shared cache (programs by key) and program states (a program with its
-- uniform values); see bindings/core/manual/shader_rows.h.
return {
  GLProgram = [[
    static new()
    static createWithByteArrays(vertexSource: string, fragmentSource: string) -> "cc.GLProgram" => rows::shader::program_from<cocos2d::GLProgram>(a0, a1, false)
    static createWithFilenames(vertexFile: string, fragmentFile: string) -> "cc.GLProgram" => rows::shader::program_from<cocos2d::GLProgram>(a0, a1, true)
    initWithByteArrays(vertexSource: string, fragmentSource: string) -> boolean => rows::shader::program_init(self, a0, a1, false)
    initWithFilenames(vertexFile: string, fragmentFile: string) -> boolean => rows::shader::program_init(self, a0, a1, true)
    bindAttribLocation(attributeName: string, index: unsigned)
    getAttribLocation(attributeName: string) -> number
    link() -> boolean => (self->link(), rows::flag(self, "Compiled"))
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
    static getInstance() -> "cc.GLProgramCache" => rows::shader::shared_program_cache<cocos2d::GLProgramCache>()
    static destroyInstance() => rows::shader::destroy_program_cache()
    addGLProgram(program: "cc.GLProgram", key: string) => rows::hold(self, rows::shader::program_key(a1).c_str(), a0)
    getGLProgram(key: string) -> "cc.GLProgram" => rows::held<cocos2d::GLProgram>(self, rows::shader::program_key(a0).c_str())
    loadDefaultGLPrograms()
    reloadDefaultGLPrograms()
  ]],

  GLProgramState = [[
    static create(program: "cc.GLProgram") -> "cc.GLProgramState" => rows::shader::program_state<cocos2d::GLProgramState>(a0)
    static getOrCreateWithGLProgram(program: "cc.GLProgram") -> "cc.GLProgramState" => rows::shader::program_state<cocos2d::GLProgramState>(a0)
    static getOrCreateWithGLProgramName(key: string) -> "cc.GLProgramState" => rows::shader::program_state<cocos2d::GLProgramState>(rows::held<cocos2d::GLProgram>(rows::shader::shared_program_cache<cocos2d::GLProgramCache>(), rows::shader::program_key(a0).c_str()))
    getGLProgram() -> "cc.GLProgram" => rows::held<cocos2d::GLProgram>(self, "GLProgram")
    setGLProgram(program: "cc.GLProgram") => rows::hold(self, "GLProgram", a0)
    apply(modelView: Mat4)
    applyGLProgram(modelView: Mat4)
    applyAttributes([applyAttribFlags: boolean = true])
    applyUniforms()
    getUniformCount() -> number => rows::shader::uniform_count(self)
    getVertexAttribCount() -> number
    getVertexAttribsFlags() -> number
    setUniformInt(location: integer, value: integer) => (self->setUniformInt(a0, a1), rows::shader::keep_uniform(self, a0, a1)) | (name: string, value: integer) => (self->setUniformInt(a0, a1), rows::shader::keep_uniform(self, a0, a1))
    setUniformFloat(location: integer, value: number) => (self->setUniformFloat(a0, a1), rows::shader::keep_uniform(self, a0, a1)) | (name: string, value: number) => (self->setUniformFloat(a0, a1), rows::shader::keep_uniform(self, a0, a1))
    setUniformVec2(location: integer, value: Vec2) => (self->setUniformVec2(a0, a1), rows::shader::keep_uniform(self, a0, a1)) | (name: string, value: Vec2) => (self->setUniformVec2(a0, a1), rows::shader::keep_uniform(self, a0, a1))
    setUniformVec3(location: integer, value: Vec3) => (self->setUniformVec3(a0, a1), rows::shader::keep_uniform(self, a0, a1)) | (name: string, value: Vec3) => (self->setUniformVec3(a0, a1), rows::shader::keep_uniform(self, a0, a1))
    setUniformVec4(location: integer, value: Vec4) => (self->setUniformVec4(a0, a1), rows::shader::keep_uniform(self, a0, a1)) | (name: string, value: Vec4) => (self->setUniformVec4(a0, a1), rows::shader::keep_uniform(self, a0, a1))
    setUniformMat4(location: integer, value: Mat4) => (self->setUniformMat4(a0, a1), rows::shader::keep_uniform(self, a0, a1)) | (name: string, value: Mat4) => (self->setUniformMat4(a0, a1), rows::shader::keep_uniform(self, a0, a1))
    setUniformTexture(name: string, textureId: unsigned) => (self->setUniformTexture(a0, a1), rows::shader::keep_uniform(self, a0, a1)) | (name: string, texture: "cc.Texture2D") => (self->setUniformTexture(a0, a1), rows::shader::keep_uniform(self, a0, a1))
  ]],
}
