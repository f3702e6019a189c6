// Shader sources of the GL device and their compilation.
#include "engine/render/gl_shaders.h"

#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace engine {

const char* const kMeshVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
uniform mat4 uModel;
uniform vec4 uColor;
uniform int uInstanced;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUV;
flat out vec4 vTint;
void main() {
  // Instanced draws carry each copy's model matrix and colour as per-instance attributes.
  mat4 model = uInstanced == 1 ? mat4(aModel0, aModel1, aModel2, aModel3) : uModel;
  vTint = uInstanced == 1 ? aTint : uColor;
  vec4 w = model * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vColor = aColor;
  vUV = aUV;
  gl_Position = uViewProj * w;
}
)";

const char* const kMeshFS = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
in vec2 vUV;
flat in vec4 vTint;
uniform sampler2D uTex;
uniform int uLit;
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  vec4 base = vTint * vColor * texture(uTex, vUV);
  vec3 rgb = base.rgb;
  if (uLit == 1) {
    // One normal per face, from the screen-space slope of the surface: the flat low-poly look.
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, uCamPos - vWorld) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float rim = 0.08 * (1.0 - max(dot(n, normalize(uCamPos - vWorld)), 0.0));
    rgb = rgb * (uAmbient + uLightColor * diffuse) + vec3(rim);
  }
  if (uFog == 1) {
    float d = length(vWorld - uCamPos);
    float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    rgb = mix(rgb, uFogColor, f * f * (3.0 - 2.0 * f));
  }
  fragColor = vec4(rgb, base.a);
}
)";

const char* const kSkyVS = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFS = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
  vec4 farPoint = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec4 nearPoint = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  float t = dir.y;
  vec3 c = t >= 0.0 ? mix(uHorizon, uTop, pow(clamp(t, 0.0, 1.0), 0.55))
                    : mix(uHorizon, uBottom, pow(clamp(-t, 0.0, 1.0), 0.4));
  fragColor = vec4(c, 1.0);
}
)";

const char* const k2DVS = R"(#version 330 core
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

const char* const k2DFS = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUV); }
)";

// The sources are written once, for GLSL 3.30 core; GLSL ES 3.00 reads the same body after its
// own version line and default precisions.
std::string ForThisDevice(const char* src) {
#ifdef __EMSCRIPTEN__
  constexpr std::string_view kDesktop = "#version 330 core\n";
  std::string_view body(src);
  if (body.substr(0, kDesktop.size()) == kDesktop) body.remove_prefix(kDesktop.size());
  return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n" + std::string(body);
#else
  return src;
#endif
}

static GLuint Compile(GLenum type, const char* source) {
  const std::string text = ForThisDevice(source);
  const char* src = text.c_str();
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(std::string("Renderer: shader does not compile: ") + log);
  }
  return s;
}

GLuint Link(const char* vs, const char* fs) {
  GLuint p = glCreateProgram();
  GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(std::string("Renderer: shader program does not link: ") + log);
  }
  return p;
}

}  // namespace engine
