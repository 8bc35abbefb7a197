// The GL entry points (libepoxy) and the shader source header for the context in use:
// GLSL ES 3.00 on an ES 3.0 context, GLSL 3.30 core on the desktop fallback.
#pragma once
#include <epoxy/gl.h>

#include <string>

namespace backend {

struct GlProgram {
  GLuint id = 0;
  // Only for resolving a program's uniforms once, after it is linked: a look-up is a
  // string search in the driver, too slow for every draw.
  GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }
};

// The uniforms of each program, found once when it is built.
struct WorldUniforms {
  GLint viewProj, camPos, camFwd, bend, uvScaleOffset, unlit, lightDir, lightColor, ambient, skyColor,
      tex, color, emission, round, textMode, fogColor, fogRange, haze, hazeColor;
  void Resolve(const GlProgram& p);
};
struct SkyUniforms {
  GLint fwd, right, up, zenith, horizon, ground, sunDir, brightness;
  void Resolve(const GlProgram& p);
};
struct UiUniforms {
  GLint screen, tex, text;
  void Resolve(const GlProgram& p);
};

// Compiles and links; on failure returns false with the compiler's message. With a cache
// directory, a program linked before by the same driver from the same sources is loaded
// from there as the driver's own binary, and a newly linked one is stored there.
bool BuildProgram(bool es, const char* vertexBody, const char* fragmentBody, GlProgram& out, std::string& error,
                  const std::string& cacheDir = {});

}  // namespace backend
