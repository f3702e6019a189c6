// Compiling the GL device's shaders (their sources are in shader_sources.cpp).
#include "engine/render/gl_shaders.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

#ifdef __EMSCRIPTEN__
ShaderDialect CurrentShaderDialect() { return ShaderDialect::Es300; }  // WebGL2
#else
ShaderDialect CurrentShaderDialect() { return epoxy_is_desktop_gl() ? ShaderDialect::Core330 : ShaderDialect::Es300; }
#endif

std::string MeshFeatureDefines(unsigned features) {
  // The order must match the MeshFeature bits: entry i names bit i, so kMeshLit (1u << 2) selects
  // "LIT".
  static constexpr const char* kNames[] = {"INSTANCED", "TEXTURED", "LIT", "FACE_NORMALS", "TERRAIN",
                                           "ROAD",      "SHADOWS",  "FOG", "DETAIL"};
  std::string out;
  // Switched-off names are still defined, as 0. Features 5 gives INSTANCED 1, TEXTURED 0, LIT 1
  // and 0 for the rest; bits past the table are ignored.
  for (unsigned bit = 0; bit < sizeof kNames / sizeof kNames[0]; ++bit)
    out += std::string("#define ") + kNames[bit] + ((features >> bit) & 1u ? " 1\n" : " 0\n");
  return out;
}

static GLuint Compile(GLenum type, const char* src, const std::string& defines, bool& ok) {
  GLuint s = glCreateShader(type);
  // GLSL wants its version line ahead of the other code, so the prefix goes first.
  const char* parts[3] = {ShaderPrefix(CurrentShaderDialect()), defines.c_str(), src};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint compiled = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &compiled);
  // A failure sticks: a later stage that compiles cannot set the shared flag back to true.
  ok = ok && compiled;
  if (!compiled) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(std::string("Renderer: shader does not compile: ") + log);
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, const std::string& defines) {
  GLuint p = glCreateProgram();
  bool compiled = true;
  // Both stages compile even when the first fails, so one run logs the errors of both.
  GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, compiled), f = Compile(GL_FRAGMENT_SHADER, fs, defines, compiled);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked here; GL frees them along with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(std::string("Renderer: shader program does not link: ") + log);
  }
  if (!ok || !compiled) {
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace engine
