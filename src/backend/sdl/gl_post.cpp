// The camera's image effects. The one the game has, luminosity (a depth haze toward the
// sky's horizon colour, then the brightness scaled by "_LuminosityAmount"), is worked out
// by the world's and the sky's shaders as they draw: no pass over the whole picture and no
// depth texture to read back, which on a software rasteriser cost as much as the world.
#include <algorithm>

#include "backend/sdl/gl_passes.h"
#include "backend/sdl/gl_renderer.h"
#include "engine/game_object.h"
#include "engine/render.h"

namespace backend {

namespace {

// Where the luminosity effect's depth haze starts and is complete, when the scene sets no fog.
constexpr float kHazeStart = 22;
constexpr float kHazeEnd = 130;
// How far the haze goes toward the horizon colour at its end.
constexpr float kHazeStrength = 0.85f;

}  // namespace

void GlRenderer::TakeEffects(const engine::Camera* cam) {
  effect_ = {};
  if (!cam) return;
  bool luminosity = false;
  for (engine::ImageEffect* fx : cam->imageEffects) {
    const engine::Material* m = fx ? fx->OnRenderImage() : nullptr;
    if (m && m->shader == "Rollrun/Luminosity") {
      effect_.brightness *= m->GetFloat("_LuminosityAmount", 1);
      luminosity = true;
    }
  }
  if (!luminosity || !cam->depthTextureMode) return;
  float start = kHazeStart, end = kHazeEnd;
  if (engine::RenderSettings::fog) {
    start = engine::RenderSettings::fogStartDistance;
    end = engine::RenderSettings::fogEndDistance;
  }
  effect_.haze = kHazeStrength;
  effect_.hazeStart = start;
  effect_.hazeInvLength = 1.0f / std::max(end - start, 1e-3f);
  // The haze fades into the sky's own horizon colour, whatever the theme has made it.
  effect_.hazeColor = Horizon(cam->backgroundColor);
}

}  // namespace backend
