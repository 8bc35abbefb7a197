// The GL entry points (libepoxy) and the shader source header for the context in use:
// GLSL ES 3.00 on an ES 3.0 context, GLSL 3.30 core on the desktop fallback.
#pragma once
#include <epoxy/gl.h>

#include <string>

namespace backend {

struct GlProgram {
  GLuint id = 0;
  GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }
};

// Compiles and links; on failure returns false with the compiler's message.
bool BuildProgram(bool es, const char* vertexBody, const char* fragmentBody, GlProgram& out, std::string& error);

}  // namespace backend
