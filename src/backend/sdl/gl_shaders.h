// The GLSL sources of the renderer's programs, without their version header (BuildProgram
// adds GLSL ES 3.00 or GLSL 3.30 for the context in use).
#pragma once

namespace backend::shaders {

// The world: meshes (instanced), plates, trails and particles, with the camera's
// luminosity effect (depth haze and brightness) folded in. The vertex shader needs
// BEND_SCALE defined; see-through passes define BLENDED for the fragment shader.
extern const char* const kWorldVS;
extern const char* const kWorldFS;
// The sky gradient, worked out per vertex of a grid over the screen.
extern const char* const kSkyVS;
extern const char* const kSkyFS;
// UI quads from the sprite and text atlases.
extern const char* const kUiVS;
extern const char* const kUiFS;

}  // namespace backend::shaders
