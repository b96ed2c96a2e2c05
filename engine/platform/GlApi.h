#pragma once

// The OpenGL API the renderer draws with: OpenGL 3.3 core through epoxy on the desktop, WebGL2
// (OpenGL ES 3.0) in the browser. The renderer uses only calls the two share.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

// The first line of every shader: the desktop's GLSL 3.30, or GLSL ES 3.00 with the precision
// it needs; the shaders' bodies are the same in both.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderHeader = "#version 300 es\nprecision highp float;\n";
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

} // namespace engine::gl
