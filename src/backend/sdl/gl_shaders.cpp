/*
 * Holds the GLSL that turns world, sky and UI vertices into pixels. A fragment shader's inputs
 * must match its vertex shader's outputs by name and type. Lighting, the sky's gradient and the
 * direction of a radial fill are worked out per vertex, which leaves less to do per pixel. World
 * and sky apply the luminosity brightness themselves, while the UI is drawn without it. The sky
 * sits at depth 0.9999, just short of the far plane, so nearer meshes can hide it.
 */
#include "backend/sdl/gl_shaders.h"

namespace backend::shaders {

// With uBend.x = -2, a point 100 ahead gets k = 100 * 100 * 0.00035 = 3.5 and drops by 7; points
// behind the camera have d = 0 and stay put. Lighting uses the unbent position, so the bend does
// not shift highlights, while fog and haze get the bent one. The five squarings raise specular to
// the 32nd power without pow. Unlit surfaces keep a light of 1 and no highlight, which leaves
// their base colour unchanged in the fragment shader.
const char* const kWorldVS = R"(
in vec3 aPos;
in vec3 aNormal;
in vec2 aUV;
in vec4 aColor;
// Per instance: the model matrix and the inverse transpose of its upper 3x3, by columns.
in vec4 aModel0;
in vec4 aModel1;
in vec4 aModel2;
in vec4 aModel3;
in vec3 aNormal0;
in vec3 aNormal1;
in vec3 aNormal2;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uCamFwd;
uniform vec2 uBend;
uniform vec4 uUVScaleOffset;
uniform float uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uSkyColor;
out vec2 vUV;
out vec4 vColor;
out vec3 vLight;
out vec3 vSpec;
out vec3 vWorld;
out float vDepth;
void main() {
  vec4 w = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
  vec3 unbent = w.xyz;
  // The world curves away ahead of the camera: the drop grows with the square of the
  // distance along the view, so nearby things stay put and the track bends far off.
  float d = max(dot(w.xyz - uCamPos, uCamFwd), 0.0);
  float k = d * d * BEND_SCALE;
  w.y += uBend.x * k;
  w.x += uBend.y * k;
  vUV = aUV * uUVScaleOffset.xy + uUVScaleOffset.zw;
  vColor = aColor;
  vWorld = w.xyz;
  vDepth = dot(w.xyz - uCamPos, uCamFwd);  // along the view, as the depth buffer holds it
  // Lighting per vertex: the software rasteriser's time goes on pixels, and the track's
  // flat faces and the finely divided balls look the same either way.
  vLight = vec3(1.0);
  vSpec = vec3(0.0);
  if (uUnlit < 0.5) {
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    vec3 v = normalize(uCamPos - unbent);
    if (dot(n, v) < 0.0) n = -n;  // both sides of thin things are lit
    float diffuse = max(dot(n, uLightDir), 0.0);
    diffuse = diffuse * 0.8 + 0.2 * diffuse * diffuse;
    vec3 ambient = mix(uAmbient * 0.62, uSkyColor * 0.75, clamp(n.y * 0.5 + 0.5, 0.0, 1.0) * 0.6);
    vec3 h = normalize(uLightDir + v);
    float specular = max(dot(n, h), 0.0);
    specular *= specular; specular *= specular; specular *= specular; specular *= specular; specular *= specular;
    float rim = 1.0 - max(dot(n, v), 0.0);
    vLight = ambient + uLightColor * diffuse;
    vSpec = vec3(specular * 0.35) + uSkyColor * (rim * rim * rim * 0.22);
  }
  gl_Position = uViewProj * w;
}
)";

// The order matters: light and emission, then fog, then haze, and brightness last, so it scales
// the fog and haze colours too. Fog goes by straight distance from the camera, haze by depth along
// the view. Both ease in smoothly: a quarter of the way gives 0.0625 * 2.5, about 0.16. The floor
// of 1e-3 prevents a division by zero when fog starts and ends at the same distance. In text mode
// the texture gives just its alpha.
const char* const kWorldFS = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vLight;
in vec3 vSpec;
in vec3 vWorld;
in float vDepth;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform float uEmission;
uniform float uRound;
uniform float uTextMode;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFogRange;
// The camera's luminosity effect, worked out here instead of in a pass over the whole
// picture: the depth haze (where it starts, one over its length, its strength) toward
// uHazeColor, then the brightness (w).
uniform vec4 uHaze;
uniform vec3 uHazeColor;
out vec4 fragColor;
void main() {
  vec4 tex = texture(uTex, vUV);
#ifdef BLENDED
  // Texts and round particles are see-through only: the opaque program is spared their
  // work (llvmpipe works out both sides of a branch, whatever the uniform says).
  vec4 base = uTextMode > 0.5 ? vec4(uColor.rgb * vColor.rgb, uColor.a * vColor.a * tex.a) : tex * uColor * vColor;
  if (uRound > 0.5) {
    float r = length(vUV - vec2(0.5)) * 2.0;
    base.a *= 1.0 - smoothstep(0.35, 1.0, r);
  }
  if (base.a < 0.004) discard;  // only see-through passes discard: opaque ones keep early depth tests
#else
  vec4 base = tex * uColor * vColor;
#endif
  vec3 c = base.rgb * vLight + vSpec + base.rgb * uEmission;
  if (uFogRange.z > 0.5) {
    float f = clamp((length(uCamPos - vWorld) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    c = mix(c, uFogColor, f * f * (3.0 - 2.0 * f));
  }
  float h = clamp((vDepth - uHaze.x) * uHaze.y, 0.0, 1.0);
  c = mix(c, uHazeColor, h * h * (3.0 - 2.0 * h) * uHaze.z);
  fragColor = vec4(c * uHaze.w, base.a);
}
)";

// The sky: a grid over the screen whose vertices work out the gradient for their view ray
// (the fragment shader only passes the colour on: a full screen of sky costs little).
const char* const kSkyVS = R"(
in vec3 aPos;
uniform vec3 uFwd;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform float uBrightness;  // the luminosity effect's (1: unchanged)
out vec3 vColor;
void main() {
  vec3 r = normalize(uFwd + aPos.x * uRight + aPos.y * uUp);
  float e = r.y;
  vec3 c = e > 0.0 ? mix(uHorizon, uZenith, pow(clamp(e * 1.6, 0.0, 1.0), 0.7)) : mix(uHorizon, uGround, clamp(-e * 3.0, 0.0, 1.0));
  float sun = max(dot(r, uSunDir), 0.0);
  c += vec3(1.0, 0.95, 0.8) * (pow(sun, 8.0) * 0.12 + pow(sun, 60.0) * 0.25);
  vColor = c * uBrightness;
  gl_Position = vec4(aPos.xy, 0.9999, 1.0);
}
)";

// The colour arrives with the sun's glow and the brightness already in it, so scaling it here
// would apply the brightness twice.
const char* const kSkyFS = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// UI quads arrive in batches: position in pixels and what the picture is (0 a sprite from
// the sprite atlas or a texture of its own, 1 a text from the text atlas, whose pictures
// are white with the glyphs in alpha), the place in the atlas, the picture's own
// coordinates with the share of a radial fill (1: all of it), and the colour. No branches:
// on a software rasteriser both sides of a branch cost, and the UI covers much of the
// screen.
const char* const kUiVS = R"(
in vec3 aPos;
in vec3 aNormal;
in vec2 aUV;
in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec3 vLocal;
out vec4 vColor;
out vec2 vFillEdge;
out float vText;
void main() {
  vUV = aUV;
  vText = aPos.z;
  vLocal = aNormal;
  vColor = aColor;
  // Where a radial fill ends: the direction at that share of a clockwise turn from the top.
  float a = aNormal.z * 6.2831853;
  vFillEdge = vec2(sin(a), cos(a));
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, aPos.y / uScreen.y * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A fill of 0.25 gives the edge (1, 0), so before is -p.y and the upper right quarter shows. At
// 0.75 the edge is (-1, 0), and the right half shows together with the lower left quarter. A fill
// of 1 skips the test. Both textures are sampled and vText picks one, so units 0 and 1 each need a
// texture bound.
const char* const kUiFS = R"(
in vec2 vUV;
in vec3 vLocal;
in vec4 vColor;
in vec2 vFillEdge;
in float vText;
uniform sampler2D uTex;
uniform sampler2D uText;
out vec4 fragColor;
void main() {
  // Radial fill, clockwise from the top: a pixel shows when its direction comes before the
  // fill's end. Within a half turn that order is the sign of a cross product; a fill past
  // the half shows the whole right half as well.
  vec2 p = vLocal.xy - vec2(0.5);
  p.y = -p.y;
  float before = p.x * vFillEdge.y - p.y * vFillEdge.x;
  bool right = p.x >= 0.0;
  bool shown = vLocal.z >= 1.0 || (vLocal.z > 0.5 ? (right || before <= 0.0) : (right && before <= 0.0));
  if (!shown) discard;
  fragColor = mix(textureLod(uTex, vUV, 0.0), textureLod(uText, vUV, 0.0), vText) * vColor;
}
)";

}  // namespace backend::shaders
