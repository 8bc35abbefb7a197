// The start-up floor of a window program: SDL2 opens a window with an OpenGL ES 3.0
// context, clears it once, swaps and quits. It links SDL2 alone (GL comes through SDL).
#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

// As the game does: the moment of the first presented frame, written to the file
// ROLLRUN_REPORT_FIRST_FRAME names (CLOCK_MONOTONIC nanoseconds, one line).
static void ReportFirstFrame() {
  const char* file = SDL_getenv("ROLLRUN_REPORT_FIRST_FRAME");
  if (!file || !*file) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[32];
  int n = std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
  if (n > 0 && write(fd, line, static_cast<size_t>(n)) != n) std::fprintf(stderr, "first frame not reported\n");
  close(fd);
}

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no display: %s\n", SDL_GetError());
    return 3;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, SDL_WINDOW_OPENGL);
  SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
  if (!c) {
    std::fprintf(stderr, "no GL ES 3.0 context: %s\n", SDL_GetError());
    return 3;
  }
  using ClearColor = void (*)(float, float, float, float);
  using Clear = void (*)(unsigned);
  auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
  auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
  clearColor(0.2f, 0.4f, 0.8f, 1);
  clear(0x00004000);  // GL_COLOR_BUFFER_BIT
  SDL_GL_SwapWindow(w);
  ReportFirstFrame();
  SDL_GL_DeleteContext(c);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
