#include "backend/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "backend/sdl/gl.h"
#include "backend/sdl/gl_renderer.h"
#include "backend/sdl/mixer_audio.h"
#include "backend/sdl/text.h"
#include "backend/sdl/textures.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/time.h"

namespace backend {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMouseFinger = 0;  // the mouse acts as the first finger, as on a phone

// For the start-up benchmark: when ROLLRUN_REPORT_FIRST_FRAME names a file, the moment the
// first drawn frame has been handed to the display is written there (CLOCK_MONOTONIC, in
// nanoseconds, one line), so the time to the first picture can be told from the time to exit.
void ReportFirstFrame() {
  const char* file = SDL_getenv("ROLLRUN_REPORT_FIRST_FRAME");
  if (!file || !*file) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[32];
  int n = std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
  if (n > 0 && write(fd, line, static_cast<size_t>(n)) != n) engine::Debug::LogWarning("first frame not reported");
  close(fd);
}

// Loads the GL libraries and Mesa's driver on another thread while SDL connects to the
// display: the driver (with LLVM, some 30 libraries) takes 30-40 ms to load and relocate,
// which the window's creation would otherwise spend on the main thread. SDL's own loading
// of them later finds them loaded. Nothing happens where they are missing.
class GlDriverPreload {
 public:
  GlDriverPreload() : thread_([] {
      dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
      void* mesa = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
      // Mesa's drivers are one file under its library folder (or LIBGL_DRIVERS_PATH).
      std::string dir;
      if (const char* env = std::getenv("LIBGL_DRIVERS_PATH"); env && *env) {
        dir = env;
        dir = dir.substr(0, dir.find(':'));
      } else if (char origin[4096] = {}; mesa && dlinfo(mesa, RTLD_DI_ORIGIN, origin) == 0) {
        dir = std::string(origin) + "/dri";
      }
      if (!dir.empty()) dlopen((dir + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    }) {}
  // Joined before the window is used, and on every way out of opening it: a process must
  // not end while another of its threads is inside dlopen.
  ~GlDriverPreload() { thread_.join(); }

 private:
  std::thread thread_;
};

engine::KeyCode MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_w: return engine::KeyCode::W;
    case SDLK_a: return engine::KeyCode::A;
    case SDLK_s: return engine::KeyCode::S;
    case SDLK_d: return engine::KeyCode::D;
    case SDLK_SPACE: return engine::KeyCode::Space;
    case SDLK_ESCAPE: return engine::KeyCode::Escape;
    case SDLK_AC_BACK: return engine::KeyCode::Back;
    case SDLK_F11: return engine::KeyCode::F11;
    case SDLK_RETURN: return engine::KeyCode::Return;
    default: return engine::KeyCode::None;
  }
}

class SdlPlatform final : public engine::Platform {
 public:
  ~SdlPlatform() override {
    engine::Audio::SetDevice(nullptr);
    audio_.Close();
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    // SDL's video stays up until the process ends: shutting it down unloads the GL driver,
    // and the leak checker of the sanitizer build can then no longer tell the driver's own
    // lifetime allocations from ours. A later window starts again from here.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  bool Open(const WindowOptions& o, std::string& error) {
    options_ = o;
    GlDriverPreload preload;
    OpenCjkFontSoon();  // while the window and its GL context open
    if (!o.firstScene.empty())
      if (auto scene = engine::ReadAssetText("Scenes/" + o.firstScene + ".json")) DecodeSpritesSoon(SpritesOfScene(*scene));
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches are handled as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("no display (") + SDL_GetError() + ")";
      return false;
    }
    // SDL falls back to drawing off-screen when there is no display at all; a player would
    // see nothing, so that counts as no display unless it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string driverName = driver ? driver : "";
    if ((driverName == "offscreen" || driverName == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
      error = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
      return false;
    }
    IMG_Init(IMG_INIT_PNG);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    // OpenGL ES 3.0 first (what phones have); desktop GL 3.3 core runs the same shaders.
    for (bool es : {true, false}) {
      SDL_GL_ResetAttributes();
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
      SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
      // Kept frames have their depth in the off-screen picture; the others draw here.
      SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, o.keepFrames ? 0 : 24);
      window_ = SDL_CreateWindow("Rollrun", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
      if (!window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
      }
      context_ = SDL_GL_CreateContext(window_);
      if (context_) {
        es_ = es;
        break;
      }
      error = std::string("no OpenGL ES 3.0 or OpenGL 3.3 context (") + SDL_GetError() + ")";
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
    if (!context_) return false;
    SDL_GL_MakeCurrent(window_, context_);
    vsyncActive_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->Init(es_, o.keepFrames, o.shaderCacheDir, error)) return false;
    UpdateSize();
    engine::Debug::Log(std::string("window (") + driverName + "): " + (es_ ? "OpenGL ES " : "OpenGL ") +
                       reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                       reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (o.audio) {
      std::string audioError;
      if (audio_.Open(audioError))
        engine::Audio::SetDevice(&audio_);
      else
        engine::Debug::Log("sound off: " + audioError);
    }
    lastPresent_ = Clock::now();
    return true;
  }

  bool PollEvents() override {
    auto& in = engine::Input::state();
    bool keepRunning = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          keepRunning = false;
          if (engine::Scene* s = engine::SceneManager::Active())
            if (engine::SceneContext* c = s->context()) c->Suspend();
          break;
        case SDL_WINDOWEVENT: OnWindowEvent(e.window); break;
        case SDL_APP_WILLENTERBACKGROUND: Broadcast("OnApplicationPause", "true"); break;
        case SDL_APP_DIDENTERFOREGROUND: Broadcast("OnApplicationPause", "false"); break;
        case SDL_KEYDOWN: {
          if (e.key.repeat) break;
          engine::KeyCode k = MapKey(e.key.keysym.sym);
          if (k == engine::KeyCode::None) break;
          in.keysDown.push_back(k);
          if (std::find(in.keysHeld.begin(), in.keysHeld.end(), k) == in.keysHeld.end()) in.keysHeld.push_back(k);
          if (k == engine::KeyCode::F11) ToggleFullscreen();
          // Escape and the back key reach the device bridge through its stand-in, as in
          // headless runs.
          break;
        }
        case SDL_KEYUP: {
          engine::KeyCode k = MapKey(e.key.keysym.sym);
          in.keysHeld.erase(std::remove(in.keysHeld.begin(), in.keysHeld.end(), k), in.keysHeld.end());
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          PointerDown(kMouseFinger, ToPixels(e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID) break;
          PointerMove(kMouseFinger, ToPixels(e.motion.x, e.motion.y), mouseDown_);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          PointerUp(kMouseFinger, ToPixels(e.button.x, e.button.y));
          break;
        case SDL_FINGERDOWN:
          PointerDown(FingerId(e.tfinger.fingerId), FromNormalized(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_FINGERMOTION:
          PointerMove(FingerId(e.tfinger.fingerId), FromNormalized(e.tfinger.x, e.tfinger.y), true);
          break;
        case SDL_FINGERUP:
          PointerUp(FingerId(e.tfinger.fingerId), FromNormalized(e.tfinger.x, e.tfinger.y));
          fingers_.erase(std::remove(fingers_.begin(), fingers_.end(), e.tfinger.fingerId), fingers_.end());
          break;
        default: break;
      }
    }
    return keepRunning;
  }

  void Render(engine::Scene& scene) override {
    FinishSwap();
    UpdateSize();
    renderer_->Render(scene);
    drewFrame_ = true;
  }

  void Present() override {
    FinishSwap();  // the last frame, if nothing was drawn since
    if (drewFrame_) renderer_->Present();
    // Flat out (vsync off), the swap of a drawn frame waits until the next frame is drawn:
    // llvmpipe's swap waits for its pixel threads to finish the frame, and meanwhile the
    // game's next update runs instead of waiting with them. The frame shows that much
    // later (an update, about a millisecond). The first frame shows at once.
    if (!options_.vsync && drewFrame_ && reportedFirstFrame_) {
      glFlush();
      swapPending_ = true;
      return;
    }
    SDL_GL_SwapWindow(window_);
    if (drewFrame_ && !reportedFirstFrame_) {
      reportedFirstFrame_ = true;
      ReportFirstFrame();
    }
    // Hold the game's frame rate when the swap does not wait for the display (or vsync is
    // off at the driver); with vsync switched off, run flat out.
    if (options_.vsync) {
      int fps = engine::Time::targetFrameRate > 0 ? engine::Time::targetFrameRate : 60;
      auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      auto next = lastPresent_ + period;
      auto now = Clock::now();
      if (now < next) {
        std::this_thread::sleep_for(next - now);
        lastPresent_ = next;
      } else {
        lastPresent_ = now - period > next ? now : next;  // fell behind: do not try to catch up
      }
    }
  }

  void FinishSwap() {
    if (!swapPending_) return;
    swapPending_ = false;
    SDL_GL_SwapWindow(window_);
  }

  bool SaveScreenshot(const std::string& path, std::string& error) override {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!renderer_->keepsFrames()) {
      error = "this window draws its frames straight to the screen and keeps none to save";
      return false;
    }
    if (!drewFrame_ || !renderer_->ReadPixels(px, w, h)) {
      error = "no frame has been drawn yet";
      return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
      error = SDL_GetError();
      return false;
    }
    // The picture is opaque: drop the alpha channel so viewers show exactly what was drawn.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    int rc = rgb ? IMG_SavePNG(rgb, path.c_str()) : -1;
    if (rgb) SDL_FreeSurface(rgb);
    if (rc != 0) {
      error = "cannot write " + path + ": " + IMG_GetError();
      return false;
    }
    return true;
  }

  bool HasWindow() const override { return true; }

 private:
  void UpdateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return;
    renderer_->Resize(w, h);
    engine::Screen::width = w;
    engine::Screen::height = h;
  }

  void OnWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSize(); break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: Broadcast("OnApplicationFocus", "true"); break;
      case SDL_WINDOWEVENT_FOCUS_LOST: Broadcast("OnApplicationFocus", "false"); break;
      case SDL_WINDOWEVENT_MINIMIZED: Broadcast("OnApplicationPause", "true"); break;
      case SDL_WINDOWEVENT_RESTORED: Broadcast("OnApplicationPause", "false"); break;
      default: break;
    }
  }

  // Focus and pause reach every object of the running scene, as messages by name.
  static void Broadcast(const char* method, const char* argument) {
    engine::Scene* scene = engine::SceneManager::Active();
    if (!scene) scene = engine::Scene::Current();
    if (!scene) return;
    std::vector<engine::GameObject*> objects;
    scene->ForEachObject([&](engine::GameObject& o) {
      if (o.activeInHierarchy()) objects.push_back(&o);
    });
    for (engine::GameObject* o : objects) o->SendMessage(method, argument);
    // Going to the background may be the last thing the process does: the game writes
    // what it has not written yet.
    if (std::string_view(method) == "OnApplicationPause" && std::string_view(argument) == "true")
      if (engine::SceneContext* c = scene->context()) c->Suspend();
  }

  void ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  // Window coordinates (top-left origin, in screen points) to drawable pixels, bottom-left.
  engine::Vector2 ToPixels(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    float sx = ww > 0 ? static_cast<float>(engine::Screen::width) / static_cast<float>(ww) : 1;
    float sy = wh > 0 ? static_cast<float>(engine::Screen::height) / static_cast<float>(wh) : 1;
    return {static_cast<float>(x) * sx, static_cast<float>(engine::Screen::height) - static_cast<float>(y) * sy};
  }
  static engine::Vector2 FromNormalized(float x, float y) {
    return {x * static_cast<float>(engine::Screen::width), (1 - y) * static_cast<float>(engine::Screen::height)};
  }
  int FingerId(SDL_FingerID id) {
    auto it = std::find(fingers_.begin(), fingers_.end(), id);
    if (it == fingers_.end()) {
      fingers_.push_back(id);
      it = fingers_.end() - 1;
    }
    return 1 + static_cast<int>(it - fingers_.begin());
  }

  engine::Touch* FindTouch(int finger) {
    for (auto& t : engine::Input::state().touches)
      if (t.fingerId == finger) return &t;
    return nullptr;
  }

  // The first finger down (or the mouse) also drives the pointer that the UI reads.
  bool DrivesPointer(int finger) const { return finger == kMouseFinger || finger == pointerFinger_; }

  void PointerDown(int finger, engine::Vector2 p) {
    auto& in = engine::Input::state();
    if (finger != kMouseFinger && pointerFinger_ < 0 && !mouseDown_) pointerFinger_ = finger;
    if (finger == kMouseFinger) mouseDown_ = true;
    if (DrivesPointer(finger)) {
      in.mouseDown = true;
      in.mouseHeld = true;
      in.mousePosition = p;
    }
    if (engine::Touch* t = FindTouch(finger))
      *t = {finger, p, {}, engine::TouchPhase::Began};
    else
      in.touches.push_back({finger, p, {}, engine::TouchPhase::Began});
  }

  void PointerMove(int finger, engine::Vector2 p, bool down) {
    auto& in = engine::Input::state();
    if (DrivesPointer(finger)) in.mousePosition = p;
    if (!down) return;
    engine::Touch* t = FindTouch(finger);
    if (!t) return;
    // Movement adds up over the events of one frame: the game reads it per frame.
    t->deltaPosition = t->deltaPosition + (p - t->position);
    t->position = p;
    if (t->phase != engine::TouchPhase::Began) t->phase = engine::TouchPhase::Moved;
  }

  void PointerUp(int finger, engine::Vector2 p) {
    auto& in = engine::Input::state();
    if (finger == kMouseFinger) mouseDown_ = false;
    if (DrivesPointer(finger)) {
      in.mouseUp = true;
      in.mouseHeld = false;
      in.mousePosition = p;
      if (finger == pointerFinger_) pointerFinger_ = -1;
    }
    if (engine::Touch* t = FindTouch(finger)) {
      t->deltaPosition = t->deltaPosition + (p - t->position);
      t->position = p;
      t->phase = engine::TouchPhase::Ended;
    }
  }

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool es_ = true;
  bool vsyncActive_ = false;
  bool drewFrame_ = false;
  bool reportedFirstFrame_ = false;
  bool swapPending_ = false;  // a drawn frame waits for its swap (see Present)
  bool mouseDown_ = false;
  int pointerFinger_ = -1;
  std::vector<SDL_FingerID> fingers_;
  std::unique_ptr<GlRenderer> renderer_;
  MixerAudio audio_;
  Clock::time_point lastPresent_;
};

}  // namespace

std::unique_ptr<engine::Platform> CreateSdlPlatform(const WindowOptions& options, std::string& error) {
  auto p = std::make_unique<SdlPlatform>();
  if (!p->Open(options, error)) return nullptr;
  return p;
}

}  // namespace backend
