-- Every "gl" entry checks all its arguments before it calls GL: a value of the wrong type in any
-- place, or one argument too many, raises the entry's failure text naming the GL function and
-- the argument. Kinds: n number, s string (nil passes), t table, b boolean, T optional table.

local t = require("harness")
local entries = {
  {"getSupportedExtensions", "glGetSupportedExtensions", ""}, {"activeTexture", "glActiveTexture", "n"},
  {"_attachShader", "glAttachShader", "nn"}, {"_bindAttribLocation", "glBindAttribLocation", "nns"},
  {"_bindBuffer", "glBindBuffer", "nn"}, {"_bindFramebuffer", "glBindFramebuffer", "nn"},
  {"_bindRenderbuffer", "glBindRenderbuffer", "nn"}, {"_bindTexture", "glBindTexture", "nn"},
  {"blendColor", "glBlendColor", "nnnn"}, {"blendEquation", "glBlendEquation", "n"},
  {"blendEquationSeparate", "glBlendEquationSeparate", "nn"}, {"blendFunc", "glBlendFunc", "nn"},
  {"blendFuncSeparate", "glBlendFuncSeparate", "nnnn"}, {"bufferData", "glBufferData", "nntn"},
  {"bufferSubData", "glBufferSubData", "nnnt"}, {"checkFramebufferStatus", "glCheckFramebufferStatus", "n"},
  {"clear", "glClear", "n"}, {"clearColor", "glClearColor", "nnnn"}, {"clearDepthf", "glClearDepthf", "n"},
  {"clearStencil", "glClearStencil", "n"}, {"colorMask", "glColorMask", "nnnn"},
  {"_compileShader", "glCompileShader", "n"}, {"compressedTexImage2D", "glCompressedTexImage2D", "nnnnnnnnt"},
  {"compressedTexSubImage2D", "glCompressedTexSubImage2D", "nnnnnnnnnt"},
  {"copyTexImage2D", "glCopyTexImage2D", "nnnnnnnn"}, {"copyTexSubImage2D", "glCopyTexSubImage2D", "nnnnnnnn"},
  {"_createProgram", "glCreateProgram", ""}, {"_createShader", "glCreateShader", "n"}, {"cullFace", "glCullFace", "n"},
  {"_deleteBuffer", "glDeleteBuffers", "n"}, {"_deleteFramebuffer", "glDeleteFramebuffers", "n"},
  {"_deleteProgram", "glDeleteProgram", "n"}, {"_deleteRenderbuffer", "glDeleteRenderbuffers", "n"},
  {"_deleteShader", "glDeleteShader", "n"}, {"_deleteTexture", "glDeleteTextures", "n"},
  {"depthFunc", "glDepthFunc", "n"}, {"depthMask", "glDepthMask", "n"}, {"depthRangef", "glDepthRangef", "nn"},
  {"detachShader", "glDetachShader", "nn"}, {"disable", "glDisable", "n"},
  {"disableVertexAttribArray", "glDisableVertexAttribArray", "n"}, {"drawArrays", "glDrawArrays", "nnn"},
  {"drawElements", "glDrawElements", "nnnnT"}, {"enable", "glEnable", "n"},
  {"enableVertexAttribArray", "glEnableVertexAttribArray", "n"}, {"finish", "glFinish", ""}, {"flush", "glFlush", ""},
  {"framebufferRenderbuffer", "glFramebufferRenderbuffer", "nnnn"},
  {"framebufferTexture2D", "glFramebufferTexture2D", "nnnnn"}, {"frontFace", "glFrontFace", "n"},
  {"_createBuffer", "glGenBuffers", ""}, {"_createFramebuffer", "glGenFramebuffers", "n"},
  {"_createRenderbuffer", "glGenRenderbuffers", "n"}, {"_createTexture", "glGenTextures", ""},
  {"generateMipmap", "glGenerateMipmap", "n"}, {"_getActiveAttrib", "glGetActiveAttrib", "nn"},
  {"_getActiveUniform", "glGetActiveUniform", "nn"}, {"_getAttachedShaders", "glGetAttachedShaders", "n"},
  {"_getAttribLocation", "glGetAttribLocation", "ns"}, {"getError", "glGetError", ""},
  {"_getProgramInfoLog", "glGetProgramInfoLog", "n"}, {"_getProgramParameter", "glGetProgramiv", "nn"},
  {"_getShaderInfoLog", "glGetShaderInfoLog", "n"}, {"_getShaderSource", "glGetShaderSource", "n"},
  {"_getShaderParameter", "glGetShaderiv", "nn"}, {"getTexParameter", "glGetTexParameterfv", "nn"},
  {"_getUniformLocation", "glGetUniformLocation", "ns"}, {"_getUniform", "glGetUniformfv", "nn"},
  {"hint", "glHint", "nn"}, {"isBuffer", "glIsBuffer", "n"}, {"isEnabled", "glIsEnabled", "n"},
  {"isFramebuffer", "glIsFramebuffer", "n"}, {"isProgram", "glIsProgram", "n"},
  {"isRenderbuffer", "glIsRenderbuffer", "n"}, {"isShader", "glIsShader", "n"}, {"isTexture", "glIsTexture", "n"},
  {"lineWidth", "glLineWidth", "n"}, {"_linkProgram", "glLinkProgram", "n"}, {"pixelStorei", "glPixelStorei", "nn"},
  {"polygonOffset", "glPolygonOffset", "nn"}, {"readPixels", "glReadPixels", "nnnnnnn"},
  {"releaseShaderCompiler", "glReleaseShaderCompiler", ""}, {"renderbufferStorage", "glRenderbufferStorage", "nnnn"},
  {"sampleCoverage", "glSampleCoverage", "nn"}, {"scissor", "glScissor", "nnnn"},
  {"_shaderSource", "glShaderSource", "ns"}, {"stencilFunc", "glStencilFunc", "nnn"},
  {"stencilFuncSeparate", "glStencilFuncSeparate", "nnnn"}, {"stencilMask", "glStencilMask", "n"},
  {"stencilMaskSeparate", "glStencilMaskSeparate", "nn"}, {"stencilOp", "glStencilOp", "nnn"},
  {"stencilOpSeparate", "glStencilOpSeparate", "nnnn"}, {"_texImage2D", "glTexImage2D", "nnnnnnnnnt"},
  {"texParameterf", "glTexParameterf", "nnn"}, {"texParameteri", "glTexParameteri", "nnn"},
  {"_texSubImage2D", "glTexSubImage2D", "nnnnnnnnnT"}, {"uniform1f", "glUniform1f", "nn"},
  {"uniform1fv", "glUniform1fv", "nnnt"}, {"uniform1i", "glUniform1i", "nn"}, {"uniform1iv", "glUniform1iv", "nnnt"},
  {"uniform2f", "glUniform2f", "nnn"}, {"uniform2fv", "glUniform2fv", "nnnt"}, {"uniform2i", "glUniform2i", "nnn"},
  {"uniform2iv", "glUniform2iv", "nnnt"}, {"uniform3f", "glUniform3f", "nnnn"}, {"uniform3fv", "glUniform3fv", "nnnt"},
  {"uniform3i", "glUniform3i", "nnnn"}, {"uniform3iv", "glUniform3iv", "nnnt"}, {"uniform4f", "glUniform4f", "nnnnn"},
  {"uniform4fv", "glUniform4fv", "nnnt"}, {"uniform4i", "glUniform4i", "nnnnn"}, {"uniform4iv", "glUniform4iv", "nnnt"},
  {"uniformMatrix2fv", "glUniformMatrix2fv", "nnnt"}, {"uniformMatrix3fv", "glUniformMatrix3fv", "nnnt"},
  {"uniformMatrix4fv", "glUniformMatrix4fv", "nbnt"}, {"_useProgram", "glUseProgram", "n"},
  {"_validateProgram", "glValidateProgram", "n"}, {"vertexAttrib1f", "glVertexAttrib1f", "nn"},
  {"vertexAttrib1fv", "glVertexAttrib1fv", "nnt"}, {"vertexAttrib2f", "glVertexAttrib2f", "nnn"},
  {"vertexAttrib2fv", "glVertexAttrib2fv", "nnt"}, {"vertexAttrib3f", "glVertexAttrib3f", "nnnn"},
  {"vertexAttrib3fv", "glVertexAttrib3fv", "nnt"}, {"vertexAttrib4f", "glVertexAttrib4f", "nnnnn"},
  {"vertexAttrib4fv", "glVertexAttrib4fv", "nnt"}, {"vertexAttribPointer", "glVertexAttribPointer", "nnnbnn"},
  {"viewport", "glViewport", "nnnn"}, {"glEnableVertexAttribs", "glEnableVertexAttribs", "n"},
}

local good = { n = 1, s = "x", t = {}, b = true, T = {} }
local wrong = { n = {}, s = {}, t = 1, b = 1, T = 1 }
local wrong_type = { n = "table", s = "table", t = "number", b = "number", T = "number" }

local function expect_failure(name, args, count, gl_name, index, got)
  t.fails_starting("error in function '" .. gl_name .. "'.\n     argument #" .. index .. " is '" .. got .. "'",
                   gl[name], unpack(args, 1, count))
end

local seen = 0
for _, e in ipairs(entries) do
  local name, gl_name, kinds = e[1], e[2], e[3]
  assert(type(gl[name]) == "function", "gl." .. name .. " is missing")
  seen = seen + 1
  local args = {}
  for k = 1, #kinds do args[k] = good[kinds:sub(k, k)] end
  for k = 1, #kinds do
    local kind = kinds:sub(k, k)
    local saved = args[k]
    args[k] = wrong[kind]
    expect_failure(name, args, #kinds, gl_name, k, wrong_type[kind])
    args[k] = saved
    if kind == "n" or kind == "t" then  -- a missing number or table fails too
      expect_failure(name, args, k - 1, gl_name, k, "[no object]")
    end
  end
  args[#kinds + 1] = 7
  expect_failure(name, args, #kinds + 1, gl_name, #kinds + 1, "number")
end
local count = 0
for _ in pairs(gl) do count = count + 1 end
assert(seen == 128 and count == 128, "128 entries, found " .. count)
