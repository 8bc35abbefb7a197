// The post pass: the camera's picture into the final one, through its image effects.
#include "backend/sdl/gl_passes.h"
#include "backend/sdl/gl_renderer.h"
#include "engine/game_object.h"
#include "engine/render.h"

namespace backend {

using engine::Color;
using engine::Vector3;

namespace {

// Where the luminosity pass's depth haze starts and is complete, when the scene sets no fog.
constexpr float kHazeStart = 22;
constexpr float kHazeEnd = 130;

}  // namespace

void GlRenderer::DrawPost(const engine::Camera* cam) {
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  float amount = 1, haze = 0;
  bool effect = false;
  if (cam) {
    for (engine::ImageEffect* fx : cam->imageEffects) {
      const engine::Material* m = fx ? fx->OnRenderImage() : nullptr;
      if (m && m->shader == "Rollrun/Luminosity") {
        amount *= m->GetFloat("_LuminosityAmount", 1);
        haze = cam->depthTextureMode ? 0.85f : 0.0f;
        effect = true;
      }
    }
  }
  if (!effect) {
    // Nothing to change in the picture: it is the final one, and the UI goes on top of it.
    shown_ = &scene_;
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    return;
  }
  shown_ = &final_;
  glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
  glUseProgram(post_.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene_.color);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, scene_.depth);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(postU_.scene, 0);
  glUniform1i(postU_.depth, 1);
  glUniform1f(postU_.amount, amount);
  glUniform1f(postU_.haze, haze);
  // The haze fades into the sky's own horizon colour, whatever the theme has made it.
  Color hz = Horizon(cam ? cam->backgroundColor : Color::white());
  glUniform3f(postU_.hazeColor, hz.r, hz.g, hz.b);
  float n = cam ? cam->nearClipPlane : 0.3f, f = cam ? cam->farClipPlane : 1000;
  float hazeStart = kHazeStart, hazeEnd = kHazeEnd;
  if (engine::RenderSettings::fog) {
    hazeStart = engine::RenderSettings::fogStartDistance;
    hazeEnd = engine::RenderSettings::fogEndDistance;
  }
  glUniform4f(postU_.depthRange, n, f, hazeStart, hazeEnd);
  glBindVertexArray(fsVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

}  // namespace backend
