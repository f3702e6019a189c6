// The GL device's shaders. Each is written once in the common ground of GLSL 3.30 core and
// GLSL ES 3.00; the version line and the precision statements are put in front when compiling
// (ShaderPrefix), so a GLES3 / WebGL2 build compiles the same text.
#include "engine/render/gl_shaders.h"

namespace engine {

const char* ShaderPrefix(ShaderDialect dialect) {
  switch (dialect) {
    case ShaderDialect::Es300:
      return "#version 300 es\n"
             "precision highp float;\n"
             "precision highp int;\n"
             "precision highp sampler2D;\n"
             "precision highp sampler2DShadow;\n";
    case ShaderDialect::Core330:
    default: return "#version 330 core\n";
  }
}

// Colours reach the shaders as display values (authored hex codes); lighting happens on linear
// values and the result is encoded for the display again. The display curve 1.055 c^(1/2.4) - 0.055
// comes from three square roots (within half a step of 255 above black): a software rasteriser
// pays a logarithm and an exponential per channel for pow.
#define CRESTRUN_GAMMA_FUNCTIONS                                                         \
  "vec3 ToLinear(vec3 c) { return c * c * (c * 0.305306 + 0.682171) + c * 0.012523; }\n" \
  "vec3 ToDisplay(vec3 c) {\n"                                                           \
  "  vec3 s1 = sqrt(max(c, vec3(0.0))), s2 = sqrt(s1), s3 = sqrt(s2);\n"                 \
  "  return max(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, vec3(0.0));\n"   \
  "}\n"

// The lit mesh program is built in variants: each draw compiles in only the work it needs
// (MeshFeature in gl_shaders.h switches INSTANCED, TEXTURED, LIT, FACE_NORMALS, TERRAIN, ROAD,
// SHADOWS, FOG and DETAIL on). A software rasteriser runs both sides of a branch on a uniform,
// so one program with run-time switches paid for the ground's noise and the shadow taps on
// every pixel of every mesh.
const char* const kMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
layout(location = 8) in vec3 aNormal;
uniform mat4 uModel;
uniform vec4 uColor;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uCamPos;
uniform vec2 uFogRange;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUV;
out vec3 vNormal;
out vec3 vShadow;
out float vFog;
void main() {
#if INSTANCED
  // Instanced draws carry each copy's model matrix and colour as per-instance attributes.
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vColor = aTint * aColor;
#else
  mat4 model = uModel;
  vColor = uColor * aColor;
#endif
  vec4 w = model * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vUV = aUV;
  vNormal = mat3(model) * aNormal;
  vShadow = (uShadowMatrix * w).xyz;
#if FOG
  // Per vertex: the fog changes slowly over a triangle, and the pixels are the expensive part.
  float f = clamp((length(w.xyz - uCamPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  vFog = f * f * (3.0 - 2.0 * f);
#else
  vFog = 0.0;
#endif
  gl_Position = uViewProj * w;
}
)";

const char* const kMeshFS = CRESTRUN_GAMMA_FUNCTIONS R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vUV;
in vec3 vNormal;
in vec3 vShadow;
in float vFog;
uniform sampler2D uTex;
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform sampler2D uRoadMask;
uniform vec4 uTerrainRect;  // x0, z0, 1 / size x, 1 / size z
out vec4 fragColor;

#if TERRAIN
// The ground's noise, made once into a tiling texture (GroundNoisePixels in gl_device.cpp): r
// holds the grass patches over a 400 m tile, g the close-up grain and b the asphalt's over 20 m.
uniform sampler2D uGroundNoise;

// The ground's surface: grass with patches, dirt, rock on steep faces (already in the vertex
// colours from the heights), and the road painted from its distance field: r is the distance
// from the road's middle in road widths (0.5 at the edge) and g the cosine of the distance along
// the road, which makes the kerb's stripes.
vec3 GroundColour(vec3 base, vec3 n) {
  vec2 xz = vWorld.xz;
  float patches = texture(uGroundNoise, xz * (1.0 / 400.0)).r;
  vec3 fine = texture(uGroundNoise, xz * (1.0 / 20.0)).rgb;
  vec3 c = base * (0.86 + 0.28 * patches);
#if DETAIL
  float dist = length(vWorld - uCamPos);
  float grain = fine.g - 0.5;
  c *= 1.0 + grain * 0.16 * clamp(1.0 - dist / 45.0, 0.0, 1.0);
#endif
#if ROAD
  vec2 uv = (xz - uTerrainRect.xy) * uTerrainRect.zw;
  vec3 road = texture(uRoadMask, uv).rgb;
  float t = road.r * 2.0;  // 1.0 at the road's edge
  float aa = max(fwidth(t), 0.002) * 0.75;
  vec3 asphalt = vec3(0.36, 0.37, 0.40) * (0.92 + 0.16 * fine.b);
  vec3 verge = mix(vec3(0.74, 0.62, 0.44), c, 0.35);
  bool stripe = road.g * 2.0 - 1.0 > 0.0;
  vec3 kerb = stripe ? vec3(0.86, 0.16, 0.14) : vec3(0.95, 0.95, 0.93);
  vec3 line = vec3(0.96, 0.96, 0.92);
  vec3 r = asphalt;
  r = mix(r, line, smoothstep(0.86 - aa, 0.86 + aa, t) * (1.0 - smoothstep(0.92 - aa, 0.92 + aa, t)));
  r = mix(r, kerb, smoothstep(0.95 - aa, 0.95 + aa, t));
  r = mix(r, verge, smoothstep(1.08 - aa, 1.08 + aa, t));
  c = mix(r, c, smoothstep(1.25, 1.6, t));
#endif
  return c;
}
#endif

#if SHADOWS
float ShadowLight() {
  vec3 s = vShadow;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  // Four bilinear-filtered taps: a 4x4 texel footprint, soft edges without blocky steps.
  vec2 o = uShadowTexel * 0.75;
  float sum = texture(uShadowMap, vec3(s.xy + vec2(-o.x, -o.y), s.z)) + texture(uShadowMap, vec3(s.xy + vec2(o.x, -o.y), s.z)) +
              texture(uShadowMap, vec3(s.xy + vec2(-o.x, o.y), s.z)) + texture(uShadowMap, vec3(s.xy + vec2(o.x, o.y), s.z));
  return sum * 0.25;
}
#endif

void main() {
#if TEXTURED
  vec4 base = vColor * texture(uTex, vUV);
#else
  vec4 base = vColor;
#endif
  vec3 rgb = base.rgb;
#if LIT
#if FACE_NORMALS
  // A mesh without normals: one per face, from the screen-space slope of the surface (the flat
  // low-poly look).
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
#else
  vec3 n = normalize(vNormal);
#endif
  vec3 toCam = uCamPos - vWorld;
  if (dot(n, toCam) < 0.0) n = -n;
#if TERRAIN
  rgb = GroundColour(rgb, n);
#endif
  vec3 albedo = ToLinear(rgb);
#if SHADOWS
  float sun = max(dot(n, -uLightDir), 0.0) * ShadowLight();
#else
  float sun = max(dot(n, -uLightDir), 0.0);
#endif
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  float rim = 0.06 * pow(1.0 - max(dot(n, normalize(toCam)), 0.0), 2.0);
  vec3 lit = albedo * (ToLinear(ambient) + ToLinear(uLightColor) * sun) + vec3(rim);
  rgb = ToDisplay(lit);
#endif
#if FOG
  rgb = mix(rgb, uFogColor, vFog);
#endif
  fragColor = vec4(rgb, base.a);
}
)";

// Depth of the shadow casters as the sun sees them.
const char* const kShadowVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uModel;
uniform int uInstanced;
uniform mat4 uViewProj;
void main() {
  mat4 model = uInstanced == 1 ? mat4(aModel0, aModel1, aModel2, aModel3) : uModel;
  gl_Position = uViewProj * (model * vec4(aPos, 1.0));
}
)";

// The depth that matters is written by the rasteriser from gl_Position, so the colour is a
// constant that carries nothing. GLSL ES programs need a fragment shader even for a depth-only
// pass.
const char* const kShadowFS = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky's ray through each pixel comes from the points where it meets the near and far
// planes; the full-screen triangle has w = 1, so both interpolate exactly and the matrix work
// stays in the three vertices.
const char* const kSkyVS = R"(
uniform mat4 uInvViewProj;
out vec4 vFar;
out vec4 vNear;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  vNear = uInvViewProj * vec4(p, -1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFS = R"(
in vec4 vFar;
in vec4 vNear;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;  // towards the sun
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
  float t = dir.y;
  // One power for either half: the gradient's curve above the horizon, a softer one below.
  float k = pow(max(min(abs(t), 1.0), 1e-9), t >= 0.0 ? 0.55 : 0.4);
  vec3 c = mix(uHorizon, t >= 0.0 ? uTop : uBottom, k);
  float s = max(dot(dir, uSunDir), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
  c += uSunColor * (smoothstep(0.9985, 0.9992, s) * 0.9 + s8 * s8 * s8 * 0.22);
  fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

// Maps positions in the units of uScreen to clip space: on an 800 by 600 screen (400, 150) becomes
// (0, -0.5). Y is not flipped, so 0 is the bottom edge. Locations 1 and 2 hold UV and colour, the
// reverse of kMeshVS, so the two vertex layouts cannot be exchanged.
const char* const k2DVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Colours are multiplied as display values with no gamma step. The texture is sampled in every
// case, so plain coloured shapes need a white texture bound to keep their colour.
const char* const k2DFS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUV); }
)";

// The edge filter of a software rasteriser's high quality (Antialiasing::EdgeFilter), run over
// the finished 3D scene. Four taps at the pixel's corners (each the mean of four pixels) give the
// brightness gradient; an edge runs across it, so the pixel is blended with taps along the
// edge, reaching further on edges that are nearly horizontal or vertical (their steps are long).
// Without a gradient every tap lands on the pixel itself and it stays as it was. When the far
// taps cross into something else (their mean leaves the brightness range around the pixel),
// the near pair alone is used. Straight-line code with nine taps: a software rasteriser runs both
// sides of every branch anyway.
const char* const kEdgeFilterVS = R"(
out vec2 vUV;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vUV = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kEdgeFilterFS = R"(
in vec2 vUV;
uniform sampler2D uScene;
uniform vec2 uTexel;  // one pixel in texture coordinates
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec4 centre = texture(uScene, vUV);
  vec2 half_ = uTexel * 0.5;
  float nw = Luma(texture(uScene, vUV + vec2(-half_.x, half_.y)).rgb);
  float ne = Luma(texture(uScene, vUV + half_).rgb);
  float sw = Luma(texture(uScene, vUV - half_).rgb);
  float se = Luma(texture(uScene, vUV + vec2(half_.x, -half_.y)).rgb);
  float m = Luma(centre.rgb);
  float lo = min(m, min(min(nw, ne), min(sw, se)));
  float hi = max(m, max(max(nw, ne), max(sw, se)));
  // Along the edge: at right angles to the gradient (down the screen minus up, left minus right).
  vec2 dir = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
  float soften = max((nw + ne + sw + se) * 0.03125, 0.0078125);
  float reach = 1.0 / (min(abs(dir.x), abs(dir.y)) + soften);
  dir = clamp(dir * reach, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 near = 0.5 * (texture(uScene, vUV - dir * (1.0 / 6.0)).rgb + texture(uScene, vUV + dir * (1.0 / 6.0)).rgb);
  vec3 far = 0.5 * near + 0.25 * (texture(uScene, vUV - dir * 0.5).rgb + texture(uScene, vUV + dir * 0.5).rgb);
  float lf = Luma(far);
  fragColor = vec4((lf < lo || lf > hi) ? near : far, centre.a);
}
)";

}  // namespace engine
