/*
 * Turns shader sources into linked GL programs and looks up their uniform locations. BuildProgram
 * first tries a binary kept on disk; when there is none, or the driver refuses it, it compiles
 * both shaders, links them and stores the result for next time. Trouble with the cache is never
 * reported as an error, it only costs a normal build. All of it needs a current GL context, and
 * the Resolve methods need a program that is already linked.
 */
#include "backend/sdl/gl.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace backend {

namespace {
// Returns 0 on failure with the driver's log in `error`; the failed shader is deleted here, so the
// caller owns only a non-zero result.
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
    // At least one zeroed byte, so log.data() is a valid empty string when the driver has no log.
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
// The index in this list is the attribute's location: aPos is 0, aModel0 is 4, aNormal0 is 8.
// Vertex layouts depend on the order. The names are hashed into the cache file name too, so
// reordering them leads to a new file.
const char* const kAttributes[] = {"aPos",    "aNormal", "aUV",      "aColor",   "aModel0", "aModel1",
                                   "aModel2", "aModel3", "aNormal0", "aNormal1", "aNormal2"};

// The cache file of a program: named by a hash of the driver and everything that goes
// into the program, so a driver update or a changed shader never loads a stale binary.
std::string CacheFile(const std::string& dir, const std::string& vertex, const std::string& fragment) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const std::string& text) {
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    // An extra 0xff step closes each text, so "ab" then "c" feeds the hash differently from "a"
    // then "bc".
    h = (h ^ 0xffu) * 1099511628211ull;
  };
  for (GLenum e : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
    const GLubyte* v = glGetString(e);
    // glGetString may return null on an error; that is mixed in as an empty text.
    mix(v ? reinterpret_cast<const char*>(v) : "");
  }
  mix(vertex);
  mix(fragment);
  for (const char* a : kAttributes) mix(a);
  char name[32];
  // Sixteen hex digits and ".bin" make 20 characters, which fits the buffer with its terminator.
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h));
  return dir + "/" + name;
}

// Also used after glProgramBinary, which reports a refused binary through the link status just as
// glLinkProgram does.
bool Linked(GLuint p) {
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  return ok != 0;
}

// A binary stored earlier: its format, then the driver's bytes.
GLuint LoadCached(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return 0;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file no longer than the format field holds no program bytes.
  if (bytes.size() <= sizeof(GLenum)) return 0;
  GLenum format = 0;
  std::memcpy(&format, bytes.data(), sizeof format);
  GLuint p = glCreateProgram();
  glProgramBinary(p, format, bytes.data() + sizeof format, static_cast<GLsizei>(bytes.size() - sizeof format));
  // Two checks, because an unknown format raises a GL error while a refused binary only leaves the
  // program unlinked. BuildProgram has emptied the error state beforehand, so an older error does
  // not spoil this test.
  if (glGetError() == GL_NO_ERROR && Linked(p)) return p;
  glDeleteProgram(p);  // another driver's, or damaged: built again and stored anew
  return 0;
}

// Best effort: each failure just returns, and the program in use is unaffected.
void Store(GLuint p, const std::string& file) {
  GLint length = 0;
  glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  // Same layout as LoadCached reads: the format first, then the driver's bytes.
  std::vector<char> bytes(sizeof(GLenum) + static_cast<size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(p, length, &written, &format, bytes.data() + sizeof format);
  if (glGetError() != GL_NO_ERROR || written <= 0) return;
  std::memcpy(bytes.data(), &format, sizeof format);
  // The error_code overloads report failure without throwing. If the directory cannot be made,
  // opening the file below fails and ends the attempt.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  // Written aside and renamed into place: a program starting meanwhile never reads half.
  std::string temp = file + ".tmp";
  {
    // The inner block closes the stream before the rename, so buffered bytes are written out while
    // the file still has its temporary name.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    // The driver may write fewer bytes than it announced, so `written` sets the size and not
    // `length`.
    out.write(bytes.data(), static_cast<std::streamsize>(sizeof format + static_cast<size_t>(written)));
    if (!out) return;
  }
  std::filesystem::rename(temp, file, ec);
}
}  // namespace

bool BuildProgram(bool es, const char* vertexBody, const char* fragmentBody, GlProgram& out, std::string& error,
                  const std::string& cacheDir) {
  // GLSL wants #version before anything else, so the bodies must not carry their own. ES fragment
  // shaders have no default float precision, hence the precision lines.
  const std::string header = es ? "#version 300 es\nprecision highp float;\nprecision mediump int;\n" : "#version 330 core\n";
  GLint formats = 0;
  if (!cacheDir.empty()) {
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // A desktop GL 3.3 context without program binaries refuses the question: leave no
    // error behind for later checks (screenshots read the error state).
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  // An empty name switches off every later cache step: no directory was given, or the driver
  // offers no binary formats.
  std::string cacheFile = cacheDir.empty() || formats <= 0 ? std::string() : CacheFile(cacheDir, header + vertexBody, header + fragmentBody);
  if (!cacheFile.empty()) {
    // Attribute locations are part of the linked binary, so a cached program needs no binding
    // calls.
    if (GLuint p = LoadCached(cacheFile)) {
      out.id = p;
      return true;
    }
  }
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
  // Fixed places: every vertex layout matches every program. (aModel0..3 and aNormal0..2
  // are the per-instance matrices of the world's meshes.)
  for (GLuint i = 0; i < std::size(kAttributes); ++i) glBindAttribLocation(p, i, kAttributes[i]);
  // The hint only takes effect at the next link, so it has to come before glLinkProgram.
  if (!cacheFile.empty()) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion and go away with the program, so this covers the
  // failed link below as well.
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
  if (!cacheFile.empty()) Store(p, cacheFile);
  out.id = p;
  return true;
}

// Locations belong to one linked program, so resolve again after rebuilding it. A name the linker
// dropped as unused gives -1, which glUniform calls silently ignore.
void WorldUniforms::Resolve(const GlProgram& p) {
  viewProj = p.Uniform("uViewProj");
  camPos = p.Uniform("uCamPos"), camFwd = p.Uniform("uCamFwd"), bend = p.Uniform("uBend");
  uvScaleOffset = p.Uniform("uUVScaleOffset"), unlit = p.Uniform("uUnlit"), lightDir = p.Uniform("uLightDir");
  lightColor = p.Uniform("uLightColor"), ambient = p.Uniform("uAmbient"), skyColor = p.Uniform("uSkyColor");
  tex = p.Uniform("uTex"), color = p.Uniform("uColor"), emission = p.Uniform("uEmission"), round = p.Uniform("uRound");
  textMode = p.Uniform("uTextMode"), fogColor = p.Uniform("uFogColor"), fogRange = p.Uniform("uFogRange");
  haze = p.Uniform("uHaze"), hazeColor = p.Uniform("uHazeColor");
}

void SkyUniforms::Resolve(const GlProgram& p) {
  fwd = p.Uniform("uFwd"), right = p.Uniform("uRight"), up = p.Uniform("uUp"), zenith = p.Uniform("uZenith");
  horizon = p.Uniform("uHorizon"), ground = p.Uniform("uGround"), sunDir = p.Uniform("uSunDir");
  brightness = p.Uniform("uBrightness");
}

void UiUniforms::Resolve(const GlProgram& p) {
  screen = p.Uniform("uScreen"), tex = p.Uniform("uTex"), text = p.Uniform("uText");
}

}  // namespace backend
