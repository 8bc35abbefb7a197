// Counts the GL calls that matter for a frame's cost by wrapping libepoxy's entry points:
// draws, uniform-location look-ups, buffer (re)allocations, texture allocations and binds.
// Install once a context is current; every later call through epoxy is counted.
#pragma once
#include <epoxy/gl.h>

namespace bench {

struct GlCounts {
  long draws = 0;
  long vertices = 0;  // vertices (indices) drawn, all instances
  long uniformLookups = 0;     // glGetUniformLocation
  long bufferAllocations = 0;  // glBufferData (new storage for a buffer)
  long textureAllocations = 0;  // glTexImage2D of a first level
  long textureBinds = 0;
  long programSwitches = 0;
};

inline GlCounts& Counts() {
  static GlCounts c;
  return c;
}

// The wrappers call the driver's own entry points (as the window system hands them out),
// not epoxy's, whose first-call resolvers would call straight back into the wrapper.
#define ROLLRUN_GL_HOOK(fn, field, Ret, params, args) \
  inline decltype(epoxy_##fn) real_##fn = nullptr;    \
  inline Ret Counted_##fn params {                    \
    ++Counts().field;                                 \
    return real_##fn args;                            \
  }

ROLLRUN_GL_HOOK(glDrawArrays, draws, void, (GLenum m, GLint f, GLsizei c), (m, f, (Counts().vertices += c, c)))
ROLLRUN_GL_HOOK(glDrawElements, draws, void, (GLenum m, GLsizei c, GLenum t, const void* i),
                (m, (Counts().vertices += c, c), t, i))
ROLLRUN_GL_HOOK(glDrawArraysInstanced, draws, void, (GLenum m, GLint f, GLsizei c, GLsizei n),
                (m, f, (Counts().vertices += static_cast<long>(c) * n, c), n))
ROLLRUN_GL_HOOK(glDrawElementsInstanced, draws, void, (GLenum m, GLsizei c, GLenum t, const void* i, GLsizei n),
                (m, (Counts().vertices += static_cast<long>(c) * n, c), t, i, n))
ROLLRUN_GL_HOOK(glGetUniformLocation, uniformLookups, GLint, (GLuint p, const GLchar* n), (p, n))
ROLLRUN_GL_HOOK(glBufferData, bufferAllocations, void, (GLenum t, GLsizeiptr s, const void* d, GLenum u), (t, s, d, u))
// A texture's storage is counted once, at its first level; its coarser levels come with it.
inline decltype(epoxy_glTexImage2D) real_glTexImage2D = nullptr;
inline void Counted_glTexImage2D(GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum ty, const void* p) {
  if (l == 0) ++Counts().textureAllocations;
  real_glTexImage2D(t, l, i, w, h, b, f, ty, p);
}
ROLLRUN_GL_HOOK(glBindTexture, textureBinds, void, (GLenum t, GLuint id), (t, id))
ROLLRUN_GL_HOOK(glUseProgram, programSwitches, void, (GLuint p), (p))
#undef ROLLRUN_GL_HOOK

// `lookup` finds a GL function by name (SDL_GL_GetProcAddress); a context must be current.
template <class Lookup>
void InstallGlCounters(Lookup&& lookup) {
#define ROLLRUN_GL_INSTALL(fn)                                            \
  if (!real_##fn) real_##fn = reinterpret_cast<decltype(real_##fn)>(lookup(#fn)); \
  if (real_##fn) epoxy_##fn = &Counted_##fn;
  ROLLRUN_GL_INSTALL(glDrawArrays)
  ROLLRUN_GL_INSTALL(glDrawElements)
  ROLLRUN_GL_INSTALL(glDrawArraysInstanced)
  ROLLRUN_GL_INSTALL(glDrawElementsInstanced)
  ROLLRUN_GL_INSTALL(glGetUniformLocation)
  ROLLRUN_GL_INSTALL(glBufferData)
  ROLLRUN_GL_INSTALL(glTexImage2D)
  ROLLRUN_GL_INSTALL(glBindTexture)
  ROLLRUN_GL_INSTALL(glUseProgram)
#undef ROLLRUN_GL_INSTALL
}

}  // namespace bench
