#include "backend/sdl/gl.h"

#include <vector>

namespace backend {

namespace {
GLuint Compile(GLenum type, const std::string& text, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* src = text.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

bool BuildProgram(bool es, const char* vertexBody, const char* fragmentBody, GlProgram& out, std::string& error) {
  const std::string header = es ? "#version 300 es\nprecision highp float;\nprecision mediump int;\n" : "#version 330 core\n";
  GLuint vs = Compile(GL_VERTEX_SHADER, header + vertexBody, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragmentBody, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glBindAttribLocation(p, 0, "aPos");
  glBindAttribLocation(p, 1, "aNormal");
  glBindAttribLocation(p, 2, "aUV");
  glBindAttribLocation(p, 3, "aColor");
  const char* const instance[] = {"aModel0", "aModel1", "aModel2", "aModel3", "aNormal0", "aNormal1", "aNormal2"};
  for (GLuint i = 0; i < 7; ++i) glBindAttribLocation(p, 4 + i, instance[i]);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(p);
    return false;
  }
  out.id = p;
  return true;
}

void WorldUniforms::Resolve(const GlProgram& p) {
  viewProj = p.Uniform("uViewProj");
  camPos = p.Uniform("uCamPos"), camFwd = p.Uniform("uCamFwd"), bend = p.Uniform("uBend");
  uvScaleOffset = p.Uniform("uUVScaleOffset"), unlit = p.Uniform("uUnlit"), lightDir = p.Uniform("uLightDir");
  lightColor = p.Uniform("uLightColor"), ambient = p.Uniform("uAmbient"), skyColor = p.Uniform("uSkyColor");
  tex = p.Uniform("uTex"), color = p.Uniform("uColor"), emission = p.Uniform("uEmission"), round = p.Uniform("uRound");
  textMode = p.Uniform("uTextMode"), fogColor = p.Uniform("uFogColor"), fogRange = p.Uniform("uFogRange");
}

void SkyUniforms::Resolve(const GlProgram& p) {
  fwd = p.Uniform("uFwd"), right = p.Uniform("uRight"), up = p.Uniform("uUp"), zenith = p.Uniform("uZenith");
  horizon = p.Uniform("uHorizon"), ground = p.Uniform("uGround"), sunDir = p.Uniform("uSunDir");
}

void PostUniforms::Resolve(const GlProgram& p) {
  scene = p.Uniform("uScene"), depth = p.Uniform("uDepth"), amount = p.Uniform("uAmount"), haze = p.Uniform("uHaze");
  hazeColor = p.Uniform("uHazeColor"), depthRange = p.Uniform("uDepthRange");
}

void UiUniforms::Resolve(const GlProgram& p) {
  screen = p.Uniform("uScreen"), tex = p.Uniform("uTex"), text = p.Uniform("uText");
}

}  // namespace backend
