// The OpenGL 3.3 core device, shared by the offscreen (surfaceless EGL) and window (SDL)
// backends. Every frame is drawn into an offscreen framebuffer of the screen's size, so
// screenshots read the same pixels with or without a window; a window then gets a copy. At high
// quality the 3D scene is drawn multisampled and resolved, or on a software rasteriser drawn once
// and run through the edge filter; the 2D layer goes on top. Before a screen camera draws, the
// sun's shadow map is rendered from the same opaque geometry, fitted to the stretch of world in
// front of that camera.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/screen.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/mesh.h"
#include "engine/render/render_device.h"

namespace engine {
namespace {

size_t g_peakTextureBytes = 0;  // see Renderer::peakDeviceTextureBytes

// Whether GL_RENDERER names a driver that rasterises on the CPU.
bool IsSoftwareRasteriser(const std::string& renderer) {
  for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    if (renderer.find(name) != std::string::npos) return true;
  return false;
}

// A byte offset into the bound buffer in the form the attribute calls take.
const void* BufferOffset(size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr): GL's own convention
}

// Interleaved layout of the mesh and stream buffers, twelve floats or 48 bytes a vertex.
// SetMeshAttributes describes it to OpenGL by offset, so a field added here needs a matching
// attribute there.
struct MeshVertex {
  float pos[3];
  float color[4];
  float uv[2];
  float normal[3];  // zero: none (the shader derives the face's)
};

constexpr int kShadowMapSizeHigh = 1024;
constexpr int kGroundNoiseSize = 512;

// A smooth value noise over a `cells` x `cells` lattice that wraps, at (u, v) in 0 ... 1.
float TilingNoise(uint32_t seed, int cells, float u, float v) {
  auto lattice = [&](int i, int j) {
    uint32_t h = static_cast<uint32_t>((i % cells + cells) % cells) * 0x8da6b343u ^
                 static_cast<uint32_t>((j % cells + cells) % cells) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
  };
  const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
  const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(i), fy = y - static_cast<float>(j);
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float top = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * sx;
  const float bottom = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * sx;
  return top + (bottom - top) * sy;
}

// The ground's noise, computed once instead of per pixel: r the grass patches (wavelengths of
// about 22 m and 5 m over a 400 m tile), g the close-up grain (0.43 m) and b the asphalt's grain
// (0.59 m), both over a 20 m tile. Lattice counts are whole so every channel wraps.
std::vector<Rgba8> GroundNoisePixels() {
  std::vector<Rgba8> px(static_cast<size_t>(kGroundNoiseSize) * kGroundNoiseSize);
  for (int y = 0; y < kGroundNoiseSize; ++y)
    for (int x = 0; x < kGroundNoiseSize; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / kGroundNoiseSize,
                  v = (static_cast<float>(y) + 0.5f) / kGroundNoiseSize;
      const float patches = TilingNoise(1, 18, u, v) * 0.6f + TilingNoise(2, 76, u, v) * 0.4f;
      const float grain = TilingNoise(3, 46, u, v), asphalt = TilingNoise(4, 34, u, v);
      auto byte = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
      px[static_cast<size_t>(y) * kGroundNoiseSize + static_cast<size_t>(x)] = {byte(patches), byte(grain),
                                                                                byte(asphalt), 255};
    }
  return px;
}
constexpr int kMsaaSamples = 4;

// Where the screen's frame is drawn when multisampled: renderbuffers resolved into the screen
// target at the end of the frame.
struct GpuMultisample {
  GLuint fbo = 0, color = 0, depth = 0;
  int w = 0, h = 0, samples = 0;
};
struct GpuShadowMap {
  GLuint fbo = 0, depth = 0;
  int size = 0;
};

// One copy of a mesh in an instanced draw: its model matrix (columns) and colour.
struct MeshInstance {
  // Sixteen floats and then four, 80 bytes an instance; SetInstanceAttributes relies on the matrix
  // lying as four consecutive columns.
  float model[16];
  float color[4];
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
  uint64_t version = 0;
  bool faceNormals = false;  // some vertex lacks a normal: the shader takes the face's
};
struct GpuTexture {
  GLuint tex = 0;
  uint64_t pixelVersion = 0, samplerVersion = 0;
  int w = 0, h = 0;
  bool mipmapped = false;  // its mip chain adds a third
};
struct GpuTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int w = 0, h = 0;
};

class GlDevice final : public RenderDevice {
 public:
  GlDevice(RenderBackend backend, EGLDisplay dpy, EGLContext ctx, SDL_Window* window, SDL_GLContext glctx)
      : m_backend(backend), m_dpy(dpy), m_ctx(ctx), m_window(window), m_glctx(glctx) {
    m_shadowProgram = Link(kShadowVS, kShadowFS);
    m_skyProgram = Link(kSkyVS, kSkyFS);
    m_2dProgram = Link(k2DVS, k2DFS);
    m_edgeProgram = Link(kEdgeFilterVS, kEdgeFilterFS);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_softwareRasteriser = renderer && IsSoftwareRasteriser(renderer);
    glGenVertexArrays(1, &m_emptyVao);
    glGenBuffers(1, &m_instanceVbo);
    glGenVertexArrays(1, &m_streamVao);
    glGenBuffers(1, &m_streamVbo);
    glBindVertexArray(m_streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_streamVbo);
    SetMeshAttributes();
    glGenVertexArrays(1, &m_2dVao);
    glGenBuffers(1, &m_2dVbo);
    glBindVertexArray(m_2dVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_2dVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), BufferOffset(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), BufferOffset(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex), BufferOffset(offsetof(UIVertex, color)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A stand-in for the shadow sampler's unit when a pass has no shadows: a depth texture with
    // comparison on, so the sampler always sees the kind of texture it declares.
    glGenTextures(1, &m_noShadow);
    glBindTexture(GL_TEXTURE_2D, m_noShadow);
    const uint32_t far = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenTextures(1, &m_groundNoise);
    glBindTexture(GL_TEXTURE_2D, m_groundNoise);
    const std::vector<Rgba8> noise = GroundNoisePixels();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kGroundNoiseSize, kGroundNoiseSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 noise.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  ~GlDevice() override {
    for (GLsync f : m_fences) glDeleteSync(f);
    for (auto& [id, m] : m_meshes) FreeMesh(m);
    for (auto& [id, t] : m_textures) glDeleteTextures(1, &t.tex);
    for (auto& [id, t] : m_targets) FreeTarget(t);
    FreeTarget(m_screen);
    FreeTarget(m_scene);
    FreeMultisample();
    if (m_shadow.fbo) glDeleteFramebuffers(1, &m_shadow.fbo);
    if (m_shadow.depth) glDeleteTextures(1, &m_shadow.depth);
    glDeleteTextures(1, &m_white);
    glDeleteTextures(1, &m_noShadow);
    glDeleteTextures(1, &m_groundNoise);
    glDeleteBuffers(1, &m_streamVbo);
    glDeleteBuffers(1, &m_instanceVbo);
    glDeleteBuffers(1, &m_2dVbo);
    GLuint vaos[3] = {m_emptyVao, m_streamVao, m_2dVao};
    glDeleteVertexArrays(3, vaos);
    for (auto& [features, program] : m_meshPrograms) glDeleteProgram(program.program);
    glDeleteProgram(m_shadowProgram);
    glDeleteProgram(m_edgeProgram);
    glDeleteProgram(m_skyProgram);
    glDeleteProgram(m_2dProgram);
    if (m_window) {
      SDL_GL_DeleteContext(m_glctx);
      SDL_DestroyWindow(m_window);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    } else {
#ifndef __EMSCRIPTEN__
      // The display itself stays initialised for the life of the process: terminating it unloads
      // the driver, and the device is started and stopped many times (each test does).
      eglMakeCurrent(m_dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(m_dpy, m_ctx);
      eglReleaseThread();
#endif
    }
  }

  bool hasPixels() const override { return true; }

  void Draw(const FrameData& frame, RenderStats& stats) override {
    m_work = {};
    EnsureTarget(m_screen, frame.width, frame.height, true);
    m_drawFbo = m_screen.fbo;
    bool filterEdges = false;
    if (frame.quality == RenderQuality::High) {
      const Antialiasing aa = ResolveAntialiasing(frame.antialiasing);
      if (aa == Antialiasing::Multisample && EnsureMultisample(frame.width, frame.height, kMsaaSamples)) {
        m_drawFbo = m_msaa.fbo;
      } else if (aa == Antialiasing::EdgeFilter && m_edgeProgram) {
        EnsureTarget(m_scene, frame.width, frame.height, true);
        m_drawFbo = m_scene.fbo;
        filterEdges = true;
      }
    }
    TakeQuality(frame.quality);
    glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_SCISSOR_TEST);
    // A clear touches every pixel (four samples each when multisampled): skipped when the first
    // camera clears the whole screen anyway.
    const bool firstClearsAll = !frame.passes.empty() && [&] {
      const CameraPass& p = frame.passes.front();
      return !p.target && p.clearColor && p.clearDepth && p.viewportX <= 0 && p.viewportY <= 0 &&
             p.viewportX + p.viewportW >= frame.width && p.viewportY + p.viewportH >= frame.height;
    }();
    if (!firstClearsAll) {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const CameraPass& pass : frame.passes) DrawPass(pass, frame);
    if (filterEdges) {
      FilterEdges(m_scene, m_screen);
      m_drawFbo = m_screen.fbo;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
    glViewport(0, 0, frame.width, frame.height);
    if (frame.batches2D) Draw2D(*frame.batches2D, frame.width, frame.height);
    if (m_drawFbo != m_screen.fbo) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, m_drawFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_screen.fbo);
      glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, m_screen.fbo);
    }
    m_haveFrame = true;
    FenceFrame();
    NoteTextureBytes();
    stats.uploads = m_work.uploads;
    stats.programsBuilt = m_work.programsBuilt;
  }

  // What the frame's quality turns on for every pass.
  void TakeQuality(RenderQuality quality) {
    m_shadowsOn = quality == RenderQuality::High && m_shadowProgram != 0;
    m_detail = quality == RenderQuality::High;
  }
  // Whether a pass receives the sun's shadow: the screen's cameras do; pictures drawn into
  // textures go without.
  bool PassWantsShadows(const CameraPass& pass) const { return pass.shadows && m_shadowsOn && !pass.target; }
  // The variant bits every mesh of a pass shares.
  unsigned PassFeatures(const CameraPass& pass, bool shadows) const {
    return (shadows ? kMeshShadows : 0u) | (pass.fog ? kMeshFog : 0u) | (m_detail ? kMeshDetail : 0u);
  }

  void Prepare(const FrameData& frame) override {
    TakeQuality(frame.quality);
    for (const CameraPass& pass : frame.passes) {
      // The same variants the pass will draw with (see DrawPass and ItemFeatures).
      const unsigned passFeatures = PassFeatures(pass, PassWantsShadows(pass));
      std::unordered_map<uint64_t, int> copies;  // opaque meshes drawn more than once go instanced
      for (const DrawItem& item : pass.opaque) ++copies[item.mesh->id()];
      for (const std::vector<DrawItem>* items : {&pass.opaque, &pass.transparent})
        for (const DrawItem& item : *items) {
          const GpuMesh& g = MeshFor(*item.mesh);
          if (g.count == 0) continue;
          if (item.texture) TextureFor(item.texture);
          if (item.isTerrain && item.surface) TextureFor(item.surface);
          const unsigned f = ItemFeatures(item, g, passFeatures);
          ProgramFor(f);
          if (items == &pass.opaque && copies[item.mesh->id()] > 1) ProgramFor(f | kMeshInstanced);
        }
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  Antialiasing automaticAntialiasing() const override {
    return m_softwareRasteriser ? Antialiasing::EdgeFilter : Antialiasing::Multisample;
  }

  int framesInFlight() override {
    DropFinishedFrames(0);
    return static_cast<int>(m_fences.size());
  }

  void Finish() override { glFinish(); }

  // Copies the resolved frame to the window's own framebuffer, stretching it with linear filtering
  // when the drawable has another size: a 1280x720 frame still fills a 2560x1440 drawable. Without
  // a window, or before the first Draw, nothing happens.
  void Present() override {
    if (!m_window || !m_haveFrame) return;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(m_window, &dw, &dh);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screen.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_screen.w, m_screen.h, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(m_window);
  }

  std::shared_ptr<Texture> ReadScreen() override {
    if (!m_haveFrame || !m_screen.fbo) return nullptr;
    auto tex = std::make_shared<Texture>(m_screen.w, m_screen.h);
    std::vector<Rgba8> px(static_cast<size_t>(m_screen.w) * static_cast<size_t>(m_screen.h));
    glBindFramebuffer(GL_FRAMEBUFFER, m_screen.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_screen.w, m_screen.h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    tex->SetPixels32(std::move(px));
    return tex;
  }

  // A target that this device has not drawn into has no entry, and out is then left as the caller
  // passed it.
  void ReadTarget(const RenderTarget& rt, std::vector<Rgba8>& out) override {
    auto it = m_targets.find(rt.id());
    if (it == m_targets.end()) return;
    out.resize(static_cast<size_t>(it->second.w) * static_cast<size_t>(it->second.h));
    glBindFramebuffer(GL_FRAMEBUFFER, it->second.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, it->second.w, it->second.h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  }

  // An id can be in both maps: a render target sampled before its first drawing is uploaded into
  // m_textures by TextureFor, and gets its entry in m_targets later. So both are searched, with no
  // early return.
  void Forget(uint64_t id) override {
    if (auto it = m_textures.find(id); it != m_textures.end()) {
      glDeleteTextures(1, &it->second.tex);
      m_textures.erase(it);
    }
    if (auto it = m_targets.find(id); it != m_targets.end()) {
      FreeTarget(it->second);
      m_targets.erase(it);
    }
  }
  void ForgetMesh(uint64_t id) override {
    if (auto it = m_meshes.find(id); it != m_meshes.end()) {
      FreeMesh(it->second);
      m_meshes.erase(it);
    }
  }

 private:
  void NoteTextureBytes() const {
    size_t bytes = static_cast<size_t>(m_screen.w) * static_cast<size_t>(m_screen.h) * 8;
    bytes += static_cast<size_t>(m_scene.w) * static_cast<size_t>(m_scene.h) * 8;
    bytes += static_cast<size_t>(m_msaa.w) * static_cast<size_t>(m_msaa.h) * 8 * static_cast<size_t>(m_msaa.samples);
    bytes += static_cast<size_t>(kGroundNoiseSize) * kGroundNoiseSize * 4;
    bytes += static_cast<size_t>(m_shadow.size) * static_cast<size_t>(m_shadow.size) * 4;
    for (const auto& [id, t] : m_textures)
      bytes += static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * (t.mipmapped ? 16 : 12) / 3;
    for (const auto& [id, t] : m_targets) bytes += static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 8;
    g_peakTextureBytes = std::max(g_peakTextureBytes, bytes);
  }

  // Nothing else makes the CPU wait for the device offscreen (no swap), and a driver queues
  // frames, with their buffers and uploads, as fast as they come. A fence after every frame and a
  // wait for the oldest once more than kMaxFramesInFlight are unfinished keeps that queue short.
  void FenceFrame() {
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!fence) return;
    glFlush();
    m_fences.push_back(fence);
    // With a limit of 2, the third fence makes the queue 3 long, so the oldest is waited for; the
    // two left are only polled.
    DropFinishedFrames(kMaxFramesInFlight);
  }

  // Forgets the fences of finished frames, waiting for the oldest while more than `keep` are
  // unfinished.
  void DropFinishedFrames(size_t keep) {
    while (!m_fences.empty()) {
      const bool wait = m_fences.size() > keep;
      // A frame takes milliseconds; a device stuck for seconds is given up on rather than let
      // it hang the game, which then merely queues one more frame.
      const GLenum r = glClientWaitSync(m_fences.front(), GL_SYNC_FLUSH_COMMANDS_BIT, wait ? kGiveUpNs : 0);
      // Frames finish in the order they were issued, so once the oldest is unfinished the younger
      // ones need not be asked.
      if (r == GL_TIMEOUT_EXPIRED && !wait) return;
      if (r == GL_TIMEOUT_EXPIRED) Log::Error("Renderer: a frame did not finish on the device within 5 s");
      // Reached when the frame has finished, but also after a wait that timed out or failed. The
      // fence is dropped in each case, so the queue shrinks every round and the loop ends.
      glDeleteSync(m_fences.front());
      m_fences.pop_front();
    }
  }

  static void SetMeshAttributes() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), BufferOffset(offsetof(MeshVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), BufferOffset(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), BufferOffset(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), BufferOffset(offsetof(MeshVertex, normal)));
  }
  // Per-instance attributes of a mesh's vertex array, left disabled: only instanced draws turn
  // them on, so single draws never read the instance buffer.
  static void SetInstanceAttributes() {
    for (GLuint k = 0; k < 4; ++k) {
      glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            BufferOffset(offsetof(MeshInstance, model) + k * 4 * sizeof(float)));
      glVertexAttribDivisor(3 + k, 1);
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), BufferOffset(offsetof(MeshInstance, color)));
    glVertexAttribDivisor(7, 1);
  }
  static void EnableInstanceAttributes(bool on) {
    for (GLuint k = 3; k <= 7; ++k) on ? glEnableVertexAttribArray(k) : glDisableVertexAttribArray(k);
  }
  static void FreeMesh(GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteVertexArrays(1, &m.vao);
  }
  static void FreeTarget(GpuTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
  }

  // The scene's picture in `from` through the edge filter into `to`, every pixel written once.
  void FilterEdges(const GpuTarget& from, const GpuTarget& to) {
    glBindFramebuffer(GL_FRAMEBUFFER, to.fbo);
    glViewport(0, 0, to.w, to.h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    m_culling = 0;
    glUseProgram(m_edgeProgram);
    glUniform2f(U(m_edgeProgram, "uTexel"), 1.0f / static_cast<float>(from.w), 1.0f / static_cast<float>(from.h));
    glUniform1i(U(m_edgeProgram, "uScene"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, from.color);
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  void FreeMultisample() {
    if (m_msaa.fbo) glDeleteFramebuffers(1, &m_msaa.fbo);
    // OpenGL ignores the name 0 in delete calls, so this also works before anything was created.
    GLuint rbs[2] = {m_msaa.color, m_msaa.depth};
    glDeleteRenderbuffers(2, rbs);
    m_msaa = {};
  }

  // False (and single-sampled drawing) when the driver offers no multisampled framebuffer.
  bool EnsureMultisample(int w, int h, int samples) {
    if (m_msaaFailed) return false;
    if (m_msaa.fbo && m_msaa.w == w && m_msaa.h == h) return true;
    FreeMultisample();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = std::min(samples, static_cast<int>(most));
    if (samples < 2) {
      m_msaaFailed = true;
      return false;
    }
    m_msaa.w = w;
    m_msaa.h = h;
    m_msaa.samples = samples;
    glGenFramebuffers(1, &m_msaa.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_msaa.fbo);
    glGenRenderbuffers(1, &m_msaa.color);
    glBindRenderbuffer(GL_RENDERBUFFER, m_msaa.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_msaa.color);
    glGenRenderbuffers(1, &m_msaa.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_msaa.depth);
    // Depth without stencil (nothing draws with one): clearing the depth of a combined buffer has
    // to keep every sample's stencil bits, and its depth tests have to mask them.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_msaa.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("Renderer: no multisampled framebuffer; drawing without multisampling");
      FreeMultisample();
      m_msaaFailed = true;
      return false;
    }
    return true;
  }

  bool EnsureShadowMap(int size) {
    if (m_shadow.fbo && m_shadow.size == size) return true;
    if (m_shadow.fbo) glDeleteFramebuffers(1, &m_shadow.fbo);
    if (m_shadow.depth) glDeleteTextures(1, &m_shadow.depth);
    m_shadow = {};
    m_shadow.size = size;
    glGenTextures(1, &m_shadow.depth);
    glBindTexture(GL_TEXTURE_2D, m_shadow.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns the outcome of "reference <= stored depth" instead of
    // the depth itself; linear filtering lets the device blend the outcomes of neighbouring
    // texels, which softens the edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m_shadow.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadow.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadow.depth, 0);
    // No colour buffer is attached, so drawing and reading colour are both switched off; otherwise
    // desktop OpenGL may report the framebuffer as incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("Renderer: no depth framebuffer for shadows; drawing without them");
      m_shadowProgram = 0;
      return false;
    }
    return true;
  }

  // The sun's view of the stretch of world in front of the camera: an orthographic box round a
  // point ahead of it, snapped to whole shadow texels so that the shadows' edges hold still while
  // the camera moves. Returns the world-to-shadow-clip matrix.
  static float ShadowRadius(const CameraPass& pass) { return std::max(pass.shadowDistance * 0.5f, 1.0f); }
  Matrix4 ShadowViewProjection(const CameraPass& pass, int size) const {
    const Vector3 l = pass.lightDirection.normalized();
    const float radius = ShadowRadius(pass);
    const Vector3 centre = pass.cameraPosition + pass.cameraForward.normalized() * (radius * 0.85f);
    const Vector3 up = std::fabs(l.y) > 0.99f ? Vector3{0, 0, 1} : Vector3::up();
    const Matrix4 view = Matrix4::View(Vector3::zero(), Quaternion::LookRotation(l, up));
    Vector3 c = view.MultiplyPoint3x4(centre);
    const float texel = 2.0f * radius / static_cast<float>(size);
    c.x = std::round(c.x / texel) * texel;
    c.y = std::round(c.y / texel) * texel;
    const float depth = radius * 3.0f;
    return Matrix4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - depth, c.z + depth) * view;
  }

  void DrawShadowMap(const CameraPass& pass, const Matrix4& lightViewProj) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadow.fbo);
    glViewport(0, 0, m_shadow.size, m_shadow.size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    SetCulling(DrawItem{});
    // Slope-scaled offset keeps lit faces from shadowing themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(m_shadowProgram);
    glUniformMatrix4fv(U(m_shadowProgram, "uViewProj"), 1, GL_FALSE, lightViewProj.data());
    glUniform1i(U(m_shadowProgram, "uInstanced"), 0);
    m_groupOf.clear();
    m_groups.clear();
    // The box's half width in world units is 1 in its clip space.
    const float clipPerUnit = 1.0f / ShadowRadius(pass);
    for (size_t i = 0; i < pass.opaque.size(); ++i) {
      const DrawItem& item = pass.opaque[i];
      if (!item.castShadows || !InShadowBox(item, lightViewProj, clipPerUnit)) continue;
      GroupKey key{item.mesh->id(), nullptr, true, false, false};
      auto [it, added] = m_groupOf.try_emplace(key, m_groups.size());
      if (added) m_groups.emplace_back();
      m_groups[it->second].push_back(i);
    }
    for (const std::vector<size_t>& group : m_groups) {
      const DrawItem& first = pass.opaque[group.front()];
      GpuMesh& g = MeshFor(*first.mesh);
      if (g.count == 0) continue;
      glBindVertexArray(g.vao);
      if (group.size() == 1) {
        glUniformMatrix4fv(U(m_shadowProgram, "uModel"), 1, GL_FALSE, first.model.data());
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        continue;
      }
      m_instances.resize(group.size());
      for (size_t k = 0; k < group.size(); ++k) {
        const DrawItem& item = pass.opaque[group[k]];
        std::copy(item.model.data(), item.model.data() + 16, m_instances[k].model);
      }
      glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instances.size() * sizeof(MeshInstance)),
                   m_instances.data(), GL_STREAM_DRAW);
      EnableInstanceAttributes(true);
      glUniform1i(U(m_shadowProgram, "uInstanced"), 1);
      glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(group.size()));
      glUniform1i(U(m_shadowProgram, "uInstanced"), 0);
      EnableInstanceAttributes(false);
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // Whether an item's bounding sphere reaches into the sun's box (what lies outside it leaves no
  // depth in the map; the box is deeper than wide, so the sideways scale is the safe one).
  static bool InShadowBox(const DrawItem& item, const Matrix4& lightViewProj, float clipPerUnit) {
    const Bounds& b = item.mesh->bounds();
    const Matrix4& m = item.model;
    const float scale = std::sqrt(std::max({m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0) + m(2, 0) * m(2, 0),
                                            m(0, 1) * m(0, 1) + m(1, 1) * m(1, 1) + m(2, 1) * m(2, 1),
                                            m(0, 2) * m(0, 2) + m(1, 2) * m(1, 2) + m(2, 2) * m(2, 2)}));
    const Vector3 c = lightViewProj.MultiplyPoint3x4(m.MultiplyPoint3x4(b.center));
    const float r = b.extents.magnitude() * scale * clipPerUnit;
    return std::fabs(c.x) <= 1.0f + r && std::fabs(c.y) <= 1.0f + r && std::fabs(c.z) <= 1.0f + r;
  }

  void EnsureTarget(GpuTarget& t, int w, int h, bool depth) {
    if (t.fbo && t.w == w && t.h == h) return;
    FreeTarget(t);
    t.w = w;
    t.h = h;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
      glGenRenderbuffers(1, &t.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("Renderer: framebuffer " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
  }

  GLuint TextureFor(const TextureBase* t) {
    if (!t) return m_white;
    if (auto* rt = dynamic_cast<const RenderTarget*>(t)) {
      auto target = m_targets.find(rt->id());
      if (rt->drawnOnDevice() && target != m_targets.end()) return target->second.color;
    }
    GpuTexture& g = m_textures[t->id()];
    if (!g.tex) glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    if (g.pixelVersion != t->pixelVersion() || g.w != t->width() || g.h != t->height()) {
      ++m_work.uploads;
      const std::vector<Rgba8>& px = t->pixelsRgba8();
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
      if (t->filterMode() == FilterMode::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
      // The device has them now; what can be made again need not stay on the CPU as well.
      t->ReleaseRemakeablePixels();
      g.mipmapped = t->filterMode() == FilterMode::Trilinear;
      g.pixelVersion = t->pixelVersion();
      g.w = t->width();
      g.h = t->height();
      g.samplerVersion = 0;
    }
    if (g.samplerVersion != t->samplerVersion()) {
      GLint mag = t->filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
      GLint min = t->filterMode() == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : mag;
      if (t->filterMode() == FilterMode::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
      GLint wrap = t->wrapMode() == TextureWrapMode::Clamp    ? GL_CLAMP_TO_EDGE
                   : t->wrapMode() == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                              : GL_REPEAT;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      g.samplerVersion = t->samplerVersion();
    }
    return g.tex;
  }

  GpuMesh& MeshFor(const Mesh& mesh) {
    GpuMesh& g = m_meshes[mesh.id()];
    if (g.version == mesh.version()) return g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
    }
    std::vector<MeshVertex> v(mesh.vertices.size());
    for (size_t i = 0; i < v.size(); ++i) {
      const Vector3& p = mesh.vertices[i];
      Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
      Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
      Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3{};
      v[i] = {{p.x, p.y, p.z}, {c.r, c.g, c.b, c.a}, {uv.x, uv.y}, {n.x, n.y, n.z}};
    }
    g.version = mesh.version();
    g.faceNormals = mesh.normals.size() < mesh.vertices.size() ||
                    std::any_of(mesh.normals.begin(), mesh.normals.end(),
                                [](const Vector3& n) { return n.sqrMagnitude() < 1e-4f; });
    // An index past the vertices would make the driver read outside the buffer.
    size_t whole = mesh.triangles.size() - mesh.triangles.size() % 3;
    bool inRange = std::all_of(mesh.triangles.begin(), mesh.triangles.begin() + static_cast<std::ptrdiff_t>(whole),
                               [&](uint32_t i) { return i < v.size(); });
    if (!inRange) {
      Log::Error("Renderer: a mesh has triangle indices past its " + std::to_string(v.size()) + " vertices; not drawn");
      g.count = 0;
      return g;
    }
    ++m_work.uploads;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(whole * sizeof(uint32_t)), mesh.triangles.data(),
                 GL_STATIC_DRAW);
    SetMeshAttributes();
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    SetInstanceAttributes();
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(whole);
    return g;
  }

  // Caches uniform locations by program and name, as one name can have different locations in two
  // programs. A name the program lacks is cached as -1, which the glUniform calls silently ignore.
  GLint U(GLuint program, const char* name) {
    auto key = std::make_pair(program, std::string(name));
    auto it = m_uniforms.find(key);
    if (it != m_uniforms.end()) return it->second;
    GLint loc = glGetUniformLocation(program, name);
    m_uniforms.emplace(key, loc);
    return loc;
  }

  void DrawPass(const CameraPass& pass, const FrameData& frame) {
    const bool shadows = PassWantsShadows(pass) && EnsureShadowMap(kShadowMapSizeHigh);
    Matrix4 shadowMatrix = Matrix4::Zero();
    if (shadows) {
      const Matrix4 lightViewProj = ShadowViewProjection(pass, m_shadow.size);
      DrawShadowMap(pass, lightViewProj);
      // Clip space -1 … 1 to the map's 0 … 1.
      shadowMatrix = Matrix4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4::Scale({0.5f, 0.5f, 0.5f}) * lightViewProj;
    }
    if (pass.target) {
      GpuTarget& t = m_targets[pass.target->id()];
      EnsureTarget(t, pass.target->width(), pass.target->height(), true);
      glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
    }
    (void)frame;
    glViewport(pass.viewportX, pass.viewportY, pass.viewportW, pass.viewportH);
    glScissor(pass.viewportX, pass.viewportY, pass.viewportW, pass.viewportH);
    glEnable(GL_SCISSOR_TEST);
    GLbitfield clear = 0;
    if (pass.clearColor) {
      glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
      clear |= GL_COLOR_BUFFER_BIT;
    }
    if (pass.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
    glDepthMask(GL_TRUE);
    if (clear) glClear(clear);
    Matrix4 viewProj = pass.projection * pass.view;
    glDisable(GL_CULL_FACE);
    m_culling = 0;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    Vector3 l = pass.lightDirection.normalized();
    // What every mesh program of this pass is given when it is first used in it.
    ++m_passSerial;
    m_pass.viewProj = viewProj;
    m_pass.shadowMatrix = shadowMatrix;
    m_pass.cameraPosition = pass.cameraPosition;
    m_pass.lightDirection = l;
    m_pass.lightColor = pass.lightColor;
    m_pass.ambient = pass.ambient;
    m_pass.ambientGround = pass.ambientGround;
    m_pass.fogColor = pass.fogColor;
    m_pass.fogStart = pass.fogStart;
    m_pass.fogEnd = pass.fogEnd;
    m_pass.shadowTexel = shadows ? 1.0f / static_cast<float>(m_shadow.size) : 0.0f;
    m_passFeatures = PassFeatures(pass, shadows);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? m_shadow.depth : m_noShadow);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, m_groundNoise);
    glActiveTexture(GL_TEXTURE0);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawOpaque(pass.opaque);
    // The sky goes after the opaque geometry, at the far plane with the depth test on, so only
    // the pixels nothing covers pay for its gradient.
    if (pass.drawSky) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      glUseProgram(m_skyProgram);
      glUniformMatrix4fv(U(m_skyProgram, "uInvViewProj"), 1, GL_FALSE, viewProj.inverse().data());
      glUniform3f(U(m_skyProgram, "uTop"), pass.skyTop.r, pass.skyTop.g, pass.skyTop.b);
      glUniform3f(U(m_skyProgram, "uHorizon"), pass.skyHorizon.r, pass.skyHorizon.g, pass.skyHorizon.b);
      glUniform3f(U(m_skyProgram, "uBottom"), pass.skyBottom.r, pass.skyBottom.g, pass.skyBottom.b);
      glUniform3f(U(m_skyProgram, "uSunDir"), -l.x, -l.y, -l.z);
      glUniform3f(U(m_skyProgram, "uSunColor"), pass.lightColor.r, pass.lightColor.g * 0.97f,
                  pass.lightColor.b * 0.85f);
      glBindVertexArray(m_emptyVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : pass.transparent) DrawItemNow(item);

    const Matrix4 identity;
    glBindVertexArray(m_streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_streamVbo);
    std::vector<MeshVertex> verts;
    for (const ImmediateBatch& b : pass.immediate) {
      if (b.vertices.empty()) continue;
      if (b.additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      verts.resize(b.vertices.size());
      for (size_t i = 0; i < verts.size(); ++i) {
        const ImmediateVertex& s = b.vertices[i];
        verts[i] = {{s.position.x, s.position.y, s.position.z},
                    {s.color.r, s.color.g, s.color.b, s.color.a},
                    {s.uv.x, s.uv.y},
                    {0, 0, 0}};
      }
      const GLuint program = UseMeshProgram((m_passFeatures & kMeshFog) | (b.texture ? kMeshTextured : 0u));
      if (!program) continue;
      glUniformMatrix4fv(U(program, "uModel"), 1, GL_FALSE, identity.data());
      glUniform4f(U(program, "uColor"), 1, 1, 1, 1);
      if (b.texture) glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
                   GL_STREAM_DRAW);
      glDrawArrays(b.lines ? GL_LINES : GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    if (pass.target) const_cast<RenderTarget*>(pass.target)->MarkDrawnOnDevice();
  }

  // The opaque items nearest first, so that the depth test spares the shading of what they hide:
  // the meshes, with copies of one mesh in one look drawn together as instances, by their nearest
  // copy; then the terrain, whose ground shading is the dearest, in the order given (near to far).
  // Depth testing makes the order of opaque geometry invisible, so neither changes a pixel.
  void DrawOpaque(const std::vector<DrawItem>& items) {
    m_groupOf.clear();
    m_groups.clear();
    m_groupNearest.clear();
    for (size_t i = 0; i < items.size(); ++i) {
      const DrawItem& item = items[i];
      if (item.isTerrain) continue;
      GroupKey key{item.mesh->id(), item.texture, item.lit, item.cullBackFaces, item.mirrored};
      auto [it, added] = m_groupOf.try_emplace(key, m_groups.size());
      if (added) {
        m_groups.emplace_back();
        m_groupNearest.push_back(item.sortDepth);
      }
      m_groups[it->second].push_back(i);
      m_groupNearest[it->second] = std::min(m_groupNearest[it->second], item.sortDepth);
    }
    m_groupOrder.resize(m_groups.size());
    for (size_t g = 0; g < m_groupOrder.size(); ++g) m_groupOrder[g] = g;
    // sortDepth is the view-space z: the distance ahead of the camera.
    std::stable_sort(m_groupOrder.begin(), m_groupOrder.end(),
                     [&](size_t a, size_t b) { return m_groupNearest[a] < m_groupNearest[b]; });
    for (size_t index : m_groupOrder) {
      const std::vector<size_t>& group = m_groups[index];
      if (group.size() == 1) {
        DrawItemNow(items[group.front()]);
        continue;
      }
      const DrawItem& first = items[group.front()];
      GpuMesh& g = MeshFor(*first.mesh);
      if (g.count == 0) continue;
      m_instances.resize(group.size());
      for (size_t k = 0; k < group.size(); ++k) {
        const DrawItem& item = items[group[k]];
        std::copy(item.model.data(), item.model.data() + 16, m_instances[k].model);
        m_instances[k].color[0] = item.color.r;
        m_instances[k].color[1] = item.color.g;
        m_instances[k].color[2] = item.color.b;
        m_instances[k].color[3] = item.color.a;
      }
      SetCulling(first);
      if (!UseMeshProgram(ItemFeatures(first, g) | kMeshInstanced)) continue;
      if (first.texture) glBindTexture(GL_TEXTURE_2D, TextureFor(first.texture));
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instances.size() * sizeof(MeshInstance)),
                   m_instances.data(), GL_STREAM_DRAW);
      EnableInstanceAttributes(true);
      glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(group.size()));
      EnableInstanceAttributes(false);
    }
    SetCulling(DrawItem{});
    for (const DrawItem& item : items)
      if (item.isTerrain) DrawItemNow(item);
  }

  // Front faces of our meshes wind clockwise on the screen; a mirroring model matrix turns
  // them counter-clockwise.
  void SetCulling(const DrawItem& item) {
    // A mirrored item that culls gets 2, so its counter-clockwise triangles count as front faces;
    // one that does not cull gets 0 whatever its mirroring.
    int want = !item.cullBackFaces ? 0 : item.mirrored ? 2 : 1;
    if (want == m_culling) return;
    if (want == 0) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      glFrontFace(want == 1 ? GL_CW : GL_CCW);
    }
    m_culling = want;
  }

  void DrawItemNow(const DrawItem& item) {
    GpuMesh& g = MeshFor(*item.mesh);
    if (g.count == 0) return;
    SetCulling(item);
    const GLuint program = UseMeshProgram(ItemFeatures(item, g));
    if (!program) return;
    if (item.isTerrain && item.surface) {
      glUniform4f(U(program, "uTerrainRect"), item.surfaceRect[0], item.surfaceRect[1], item.surfaceRect[2],
                  item.surfaceRect[3]);
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, TextureFor(item.surface));
      glActiveTexture(GL_TEXTURE0);
    }
    glUniformMatrix4fv(U(program, "uModel"), 1, GL_FALSE, item.model.data());
    glUniform4f(U(program, "uColor"), item.color.r, item.color.g, item.color.b, item.color.a);
    if (item.texture) glBindTexture(GL_TEXTURE_2D, TextureFor(item.texture));
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }

  // The variant an item is drawn with: the pass's shadows, fog and grain and the item's own look.
  unsigned ItemFeatures(const DrawItem& item, const GpuMesh& g) const { return ItemFeatures(item, g, m_passFeatures); }
  static unsigned ItemFeatures(const DrawItem& item, const GpuMesh& g, unsigned passFeatures) {
    unsigned f = passFeatures;
    if (item.lit) f |= kMeshLit;
    if (item.texture) f |= kMeshTextured;
    if (g.faceNormals) f |= kMeshFaceNormals;
    if (item.isTerrain) f |= kMeshTerrain | (item.surface ? kMeshRoad : 0u);
    return f;
  }

  struct MeshProgram;
  // The mesh program variant with these features, compiled on first use (0 when it does not build).
  MeshProgram& ProgramFor(unsigned features) {
    // Work that only lit ground does is left out of the other variants, so they share programs.
    if (!(features & kMeshLit)) features &= ~(kMeshFaceNormals | kMeshTerrain | kMeshShadows);
    if (!(features & kMeshTerrain)) features &= ~(kMeshRoad | kMeshDetail);
    auto [it, added] = m_meshPrograms.try_emplace(features);
    MeshProgram& mp = it->second;
    if (added) {
      ++m_work.programsBuilt;
      mp.program = Link(kMeshVS, kMeshFS, MeshFeatureDefines(features));
      if (mp.program) {
        glUseProgram(mp.program);
        glUniform1i(U(mp.program, "uTex"), 0);
        glUniform1i(U(mp.program, "uShadowMap"), 1);
        glUniform1i(U(mp.program, "uRoadMask"), 2);
        glUniform1i(U(mp.program, "uGroundNoise"), 3);
      }
    }
    return mp;
  }

  // Makes the mesh program variant with these features current (compiled on first use) and gives
  // it this pass's uniforms if it has not had them yet; 0 when the variant does not build.
  GLuint UseMeshProgram(unsigned features) {
    MeshProgram& mp = ProgramFor(features);
    if (!mp.program) return 0;
    glUseProgram(mp.program);
    if (mp.passSerial != m_passSerial) {
      const GLuint p = mp.program;
      const PassUniforms& u = m_pass;
      glUniformMatrix4fv(U(p, "uViewProj"), 1, GL_FALSE, u.viewProj.data());
      glUniformMatrix4fv(U(p, "uShadowMatrix"), 1, GL_FALSE, u.shadowMatrix.data());
      glUniform3f(U(p, "uCamPos"), u.cameraPosition.x, u.cameraPosition.y, u.cameraPosition.z);
      glUniform3f(U(p, "uLightDir"), u.lightDirection.x, u.lightDirection.y, u.lightDirection.z);
      glUniform3f(U(p, "uLightColor"), u.lightColor.r, u.lightColor.g, u.lightColor.b);
      glUniform3f(U(p, "uSkyAmbient"), u.ambient.r, u.ambient.g, u.ambient.b);
      glUniform3f(U(p, "uGroundAmbient"), u.ambientGround.r, u.ambientGround.g, u.ambientGround.b);
      glUniform2f(U(p, "uShadowTexel"), u.shadowTexel, u.shadowTexel);
      glUniform3f(U(p, "uFogColor"), u.fogColor.r, u.fogColor.g, u.fogColor.b);
      glUniform2f(U(p, "uFogRange"), u.fogStart, u.fogEnd);
      mp.passSerial = m_passSerial;
    }
    return mp.program;
  }

  // Draws the 2D layer over the cameras' picture in list order and without a depth test, so a
  // later batch covers an earlier one.
  void Draw2D(const std::vector<Batch2D>& batches, int w, int h) {
    if (batches.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_2dProgram);
    glUniform2f(U(m_2dProgram, "uScreen"), static_cast<float>(w), static_cast<float>(h));
    glUniform1i(U(m_2dProgram, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_2dVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_2dVbo);
    for (const Batch2D& b : batches) {
      if (b.vertices.empty()) continue;
      if (b.clipped) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                  static_cast<GLsizei>(std::ceil(b.clip.width)), static_cast<GLsizei>(std::ceil(b.clip.height)));
      } else {
        // The batch before may have been clipped, and its box would otherwise cut this one too.
        glDisable(GL_SCISSOR_TEST);
      }
      glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(UIVertex)), b.vertices.data(),
                   GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.vertices.size()));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }

  struct GroupKey {
    uint64_t mesh;
    const TextureBase* texture;
    bool lit;
    bool cull, mirrored;
    bool operator==(const GroupKey&) const = default;
  };
  struct GroupKeyHash {
    size_t operator()(const GroupKey& k) const {
      return std::hash<uint64_t>()(k.mesh) ^ (std::hash<const void*>()(k.texture) << 1) ^ (k.lit ? 0x9e3779b9u : 0u) ^
             (k.cull ? 0x7f4a7c15u : 0u) ^ (k.mirrored ? 0x1b873593u : 0u);
    }
  };

  struct PairHash {
    size_t operator()(const std::pair<GLuint, std::string>& p) const {
      return std::hash<std::string>()(p.second) ^ (static_cast<size_t>(p.first) << 20);
    }
  };

  [[maybe_unused]] RenderBackend m_backend;
  [[maybe_unused]] EGLDisplay m_dpy;  // the offscreen backend's; the browser has none
  [[maybe_unused]] EGLContext m_ctx;
  SDL_Window* m_window;
  SDL_GLContext m_glctx;
  struct MeshProgram {
    GLuint program = 0;
    uint64_t passSerial = 0;  // the pass whose uniforms it holds
  };
  struct PassUniforms {
    Matrix4 viewProj, shadowMatrix;
    Vector3 cameraPosition, lightDirection;
    Color lightColor, ambient, ambientGround, fogColor;
    float fogStart = 0, fogEnd = 0, shadowTexel = 0;
  };
  std::unordered_map<unsigned, MeshProgram> m_meshPrograms;  // by feature set
  PassUniforms m_pass;
  uint64_t m_passSerial = 0;
  unsigned m_passFeatures = 0;  // the shadows, fog and grain of the pass being drawn
  struct {
    int uploads = 0, programsBuilt = 0;
  } m_work;  // what the frame being drawn sent and built (RenderStats)
  GLuint m_skyProgram = 0, m_2dProgram = 0, m_shadowProgram = 0, m_edgeProgram = 0;
  bool m_softwareRasteriser = false;  // the driver draws on the CPU (see Antialiasing)
  GpuTarget m_scene;                  // the 3D scene before the edge filter
  GpuMultisample m_msaa;
  bool m_msaaFailed = false;
  GpuShadowMap m_shadow;
  GLuint m_drawFbo = 0;  // where this frame's screen passes and 2D layer draw
  bool m_shadowsOn = false, m_detail = false;
  GLuint m_emptyVao = 0, m_streamVao = 0, m_streamVbo = 0, m_2dVao = 0, m_2dVbo = 0, m_white = 0;
  GLuint m_instanceVbo = 0, m_noShadow = 0, m_groundNoise = 0;
  int m_culling = 0;  // 0 off, 1 back faces of clockwise fronts, 2 of counter-clockwise fronts
  std::unordered_map<GroupKey, size_t, GroupKeyHash> m_groupOf;  // scratch of DrawOpaque
  std::vector<std::vector<size_t>> m_groups;
  std::vector<float> m_groupNearest;  // per group, the sortDepth of its nearest copy
  std::vector<size_t> m_groupOrder;
  std::vector<MeshInstance> m_instances;
  GpuTarget m_screen;
  bool m_haveFrame = false;
  static constexpr size_t kMaxFramesInFlight = 2;
  static constexpr GLuint64 kGiveUpNs = 5000000000ull;
  std::deque<GLsync> m_fences;  // of drawn frames the device may not have finished, oldest first
  std::unordered_map<uint64_t, GpuMesh> m_meshes;
  std::unordered_map<uint64_t, GpuTexture> m_textures;
  std::unordered_map<uint64_t, GpuTarget> m_targets;
  std::unordered_map<std::pair<GLuint, std::string>, GLint, PairHash> m_uniforms;
};

#ifdef __EMSCRIPTEN__
// A page always has its canvas; there is no drawing without one.
std::unique_ptr<RenderDevice> CreateOffscreen() {
  Log::Error("Renderer: no offscreen device in the browser");
  return nullptr;
}
#else
std::unique_ptr<RenderDevice> CreateOffscreen() {
  if (!epoxy_has_egl()) {
    Log::Error("Renderer: EGL is not available");
    return nullptr;
  }
  EGLDisplay dpy = EGL_NO_DISPLAY;
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    dpy = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (dpy == EGL_NO_DISPLAY) {
    Log::Error("Renderer: no surfaceless EGL display (EGL_MESA_platform_surfaceless missing)");
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) {
    Log::Error("Renderer: eglInitialize failed");
    return nullptr;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    Log::Error("Renderer: EGL has no desktop OpenGL");
    eglTerminate(dpy);
    return nullptr;
  }
  EGLConfig config = nullptr;
  EGLint count = 0;
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  const bool noConfig = epoxy_has_egl_extension(dpy, "EGL_KHR_no_config_context");
  if (!noConfig && (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count == 0)) {
    Log::Error("Renderer: no EGL config for an OpenGL context");
    eglTerminate(dpy);
    return nullptr;
  }
  const EGLint ctxAttribs[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, noConfig ? EGL_NO_CONFIG_KHR : config, EGL_NO_CONTEXT, ctxAttribs);
  if (ctx == EGL_NO_CONTEXT) {
    Log::Error("Renderer: cannot create an OpenGL 3.3 core context");
    eglTerminate(dpy);
    return nullptr;
  }
  if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
    Log::Error("Renderer: cannot make the surfaceless context current");
    eglDestroyContext(dpy, ctx);
    eglTerminate(dpy);
    return nullptr;
  }
  return std::make_unique<GlDevice>(RenderBackend::Offscreen, dpy, ctx, nullptr, nullptr);
}
#endif

// Opens the window and its context and hands both to the device, whose destructor destroys them. A
// failure before that undoes the earlier steps in reverse. SDL_GL_CreateContext also makes the
// context current, as the GlDevice constructor needs.
std::unique_ptr<RenderDevice> CreateWindowed(int width, int height, const std::string& title) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("Renderer: no window system: ") + SDL_GetError());
    return nullptr;
  }
#ifdef __EMSCRIPTEN__
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);  // WebGL2
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  // SDL reads these attributes when the window and the context are created, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) {
    Log::Error(std::string("Renderer: cannot open a window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    Log::Error(std::string("Renderer: cannot create an OpenGL 3.3 context: ") + SDL_GetError());
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_SetSwapInterval(1);
  int dw = width, dh = height;
  // On a high-density display the drawable has more pixels than the window has units, for example
  // 2560x1440 for a 1280x720 window at scale 2. Screen is given the pixel size.
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  Screen::SetResolution(dw, dh);
  return std::make_unique<GlDevice>(RenderBackend::Window, EGL_NO_DISPLAY, EGL_NO_CONTEXT, w, ctx);
}

}  // namespace

size_t PeakDeviceTextureBytes() { return g_peakTextureBytes; }

// Width, height and title matter to the window only; the offscreen device sizes its target from
// each frame. A null result means that no device could be made, and the reason has been logged.
std::unique_ptr<RenderDevice> CreateGlDevice(RenderBackend backend, int width, int height, const std::string& title) {
  if (backend == RenderBackend::Window) return CreateWindowed(width, height, title);
  return CreateOffscreen();
}

}  // namespace engine
