/*
 * Collects 2D triangles into batches, builds camera passes and hands both to at most one current
 * graphics device. Draw calls append to a shared state object, and RenderFrame, run as a
 * Render-phase hook, consumes what was gathered and keeps it readable until the next submission.
 * With no device the same path can still run, so batches and statistics exist without anything
 * being drawn. Initialize, Shutdown and the reset hook govern the device and the per-run state,
 * while quality and antialiasing live outside that state and survive both. The window loop
 * brackets each step with the frame pacer, which measures time, presents and waits.
 */
#include "engine/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/frame_builder.h"
#include "engine/render/render_device.h"
#include "engine/render/render_settings.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {
struct RendererState {
  RenderBackend backend = RenderBackend::Null;
  bool hooked = false;
  std::vector<Batch2D> collecting;  // the frame being collected
  std::vector<Batch2D> drawn;       // the last frame's, after it was rendered
  bool showDrawn = false;           // batches2D() returns `drawn` until the next submission
  std::vector<Rect> clipStack;
  RenderStats stats;
  Resolution screenBeforeReset;
  bool preparePending = false;
  Subscription sceneLoaded;
};
RendererState& S() {
  static RendererState s;
  return s;
}
// The registry owns the device through this raw pointer; it is freed only by SetCurrent, not by a
// static destructor at process exit.
RenderDevice*& DevicePtr() {
  static RenderDevice* d = nullptr;
  return d;
}

// Disjoint rectangles give a zero-sized result rather than a negative one: x ranges 0..10 and
// 20..30 yield x0 = 20 and x1 = 10, and the outer max turns that into 20..20.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// Returns the batch that the next vertices belong to, opening a new one when needed. The reference
// points into `collecting`, so it is good only until the next call, which may grow or clear that
// vector.
Batch2D& BatchFor(const TextureBase* texture) {
  RendererState& s = S();
  // The first submission after a rendered frame starts the new one, and batches2D() switches from
  // `drawn` to `collecting`.
  if (s.showDrawn) {
    s.showDrawn = false;
    s.collecting.clear();
  }
  bool clipped = !s.clipStack.empty();
  Rect clip = clipped ? s.clipStack.back() : Rect{};
  if (!s.collecting.empty()) {
    Batch2D& last = s.collecting.back();
    // Only the last batch is a candidate, because joining an earlier one would change what
    // overlaps what: textures A, B, A make three batches. The clip is compared only when clipping
    // is on.
    if (last.texture == texture && last.clipped == clipped && (!clipped || last.clip == clip)) return last;
  }
  s.collecting.push_back(Batch2D{texture, clipped, clip, {}});
  return s.collecting.back();
}
}  // namespace

// ---------------------------------------------------------------- device registry

RenderDevice* RenderDevice::current() { return DevicePtr(); }
// Takes ownership and destroys the previous device; passing nullptr just removes it.
void RenderDevice::SetCurrent(std::unique_ptr<RenderDevice> device) {
  delete DevicePtr();
  DevicePtr() = device.release();
}
void RenderDevice::ForgetTexture(uint64_t id) {
  if (DevicePtr()) DevicePtr()->Forget(id);
}
void RenderDevice::ForgetMeshId(uint64_t id) {
  if (DevicePtr()) DevicePtr()->ForgetMesh(id);
}
void RenderDevice::ReadBack(const RenderTarget& rt, std::vector<Rgba8>& out) {
  if (DevicePtr()) DevicePtr()->ReadTarget(rt, out);
}
std::shared_ptr<Texture> RenderDevice::CaptureScreen() { return DevicePtr() ? DevicePtr()->ReadScreen() : nullptr; }

// ---------------------------------------------------------------- lifecycle

namespace {
bool g_buildFramesWithoutDevice = true;
}

// Idempotent and cheap after the first call, so the draw functions and RenderFrame can each call
// it. The flag is set before anything is installed, so a nested call returns at once.
void Renderer::EnsureHooks() {
  RendererState& s = S();
  if (s.hooked) return;
  s.hooked = true;
  // Input's reset hook puts Screen back to its defaults; it must be installed before ours, which
  // gives a live device its own size back.
  Input::EnsureHooks();
  Runtime::AddHook(
      FramePhase::Render, [] { Renderer::RenderFrame(); }, kRenderHookOrder);
  s.sceneLoaded = Scenes::sceneLoaded().Connect([](Scene&) { Renderer::PrepareNextFrame(); });
  // Runs twice per reset. The first pass saves the screen size before it goes back to defaults;
  // the second restores it if a device is live and drops the collected frame, clips, statistics
  // and pending preparation.
  Runtime::AddResetHook([](bool before) {
    RendererState& st = S();
    if (before) {
      st.screenBeforeReset = Screen::currentResolution();
      return;
    }
    if (DevicePtr()) Screen::SetResolution(st.screenBeforeReset.width, st.screenBeforeReset.height);
    st.collecting.clear();
    st.drawn.clear();
    st.clipStack.clear();
    st.showDrawn = false;
    st.stats = {};
    st.preparePending = false;
    g_buildFramesWithoutDevice = true;
    ResetRenderSettings();
  });
}

// The old device is gone before the new one is created, and the state is already Null by then, so
// a failed start needs no undoing. The requested screen size is applied on every path, including
// the null backend and a failure.
bool Renderer::Initialize(RenderBackend backend, int width, int height, const std::string& title) {
  EnsureHooks();
  Shutdown();
  Screen::SetResolution(width, height);
  if (backend == RenderBackend::Null) return true;
  std::unique_ptr<RenderDevice> device = CreateGlDevice(backend, width, height, title);
  if (!device) {
    Log::Error("Renderer: the graphics device did not start; drawing nothing");
    return false;
  }
  RenderDevice::SetCurrent(std::move(device));
  S().backend = backend;
  return true;
}

void Renderer::Shutdown() {
  RenderDevice::SetCurrent(nullptr);
  S().backend = RenderBackend::Null;
}

RenderBackend Renderer::backend() { return S().backend; }
bool Renderer::hasDevice() { return DevicePtr() != nullptr; }
void Renderer::Present() {
  if (DevicePtr()) DevicePtr()->Present();
}
namespace {
// The one window is the one whose GL context the device made current.
SDL_Window* OpenWindow() { return S().backend == RenderBackend::Window ? SDL_GL_GetCurrentWindow() : nullptr; }
}  // namespace
bool Renderer::SetFullscreen(bool fullscreen) {
  SDL_Window* w = OpenWindow();
  if (!w) return false;
  // Without a window manager SDL leaves the window at the desktop's size on the way back.
  static int windowedW = 0, windowedH = 0;
  const bool was = Renderer::fullscreen();
  // The size is saved only when leaving windowed mode; a repeated request for full screen would
  // otherwise overwrite it with the desktop's size.
  if (fullscreen && !was) SDL_GetWindowSize(w, &windowedW, &windowedH);
  if (SDL_SetWindowFullscreen(w, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Renderer: cannot change full screen: ") + SDL_GetError());
    return false;
  }
  if (!fullscreen && was && windowedW > 0 && windowedH > 0) SDL_SetWindowSize(w, windowedW, windowedH);
  // Some window systems resize later; the input backend's resize event then corrects this.
  int dw = 0, dh = 0;
  // The drawable size is in pixels and can differ from the window size on high-density displays.
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  if (dw > 0 && dh > 0) Screen::SetResolution(dw, dh);
  return true;
}
bool Renderer::fullscreen() {
  SDL_Window* w = OpenWindow();
  // The SDL constant has more than one bit set, so all of them must match; a non-zero test would
  // also accept exclusive full screen.
  return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}
void Renderer::WaitForDevice() {
  if (DevicePtr()) DevicePtr()->Finish();
}
int Renderer::framesInFlight() { return DevicePtr() ? DevicePtr()->framesInFlight() : 0; }
size_t Renderer::peakDeviceTextureBytes() { return PeakDeviceTextureBytes(); }

// The cap limits only the returned value; the start time is the real one, so the excess is
// dropped, not carried over. A 0.4 s stall returns 0.1.
float WindowFramePacer::BeginFrame() {
  if (Input::GetKeyDown(KeyCode::F11)) Renderer::SetFullscreen(!Renderer::fullscreen());
  const auto now = std::chrono::steady_clock::now();
  const float seconds = std::chrono::duration<float>(now - m_frameStart).count();
  m_frameStart = now;
  return std::min(seconds, kMaxFrame);
}

// The deadline counts from the frame's start, so work already done is included: at a target of 50,
// a frame that took 15 ms sleeps about 5 ms. A frame past its deadline does not sleep.
void WindowFramePacer::EndFrame() {
  Renderer::Present();
  if (App::targetFrameRate > 0)
    std::this_thread::sleep_until(m_frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                     std::chrono::duration<double>(1.0 / App::targetFrameRate)));
}

// ---------------------------------------------------------------- 2D layer

void Renderer::DrawQuad2D(const Rect& r, const Color& color, const TextureBase* texture, const Rect& uv) {
  Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
  Vector2 uvs[4] = {{uv.xMin(), uv.yMin()}, {uv.xMax(), uv.yMin()}, {uv.xMax(), uv.yMax()}, {uv.xMin(), uv.yMax()}};
  DrawQuad2D(corners, uvs, color, texture);
}

void Renderer::DrawQuad2D(const Vector2 (&c)[4], const Vector2 (&uv)[4], const Color& color,
                          const TextureBase* texture) {
  EnsureHooks();
  Batch2D& b = BatchFor(texture);
  // Two triangles sharing the diagonal from corner 0 to corner 2, both keeping the corners'
  // winding.
  static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
  for (int i : kOrder) b.vertices.push_back({c[i], uv[i], color});
}

void Renderer::DrawTriangles2D(std::span<const UIVertex> vertices, const TextureBase* texture) {
  EnsureHooks();
  // Rounds down to whole triangles: 8 vertices become 6. With none left it returns before
  // BatchFor, so no empty batch is opened.
  size_t n = vertices.size() - vertices.size() % 3;
  if (n == 0) return;
  Batch2D& b = BatchFor(texture);
  b.vertices.insert(b.vertices.end(), vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(n));
}

void Renderer::PushClipRect(const Rect& r) {
  RendererState& s = S();
  // Each entry is already intersected with those below it, so BatchFor needs only the top one, and
  // popping restores the outer clip.
  s.clipStack.push_back(s.clipStack.empty() ? r : Intersect(s.clipStack.back(), r));
}
void Renderer::PopClipRect() {
  RendererState& s = S();
  if (s.clipStack.empty()) {
    Log::Warning("Renderer::PopClipRect: no clip rectangle to pop");
    return;
  }
  s.clipStack.pop_back();
}

Channel<>& Renderer::drawOverlay() {
  static Channel<> channel;
  return channel;
}

const std::vector<Batch2D>& Renderer::batches2D() {
  RendererState& s = S();
  return s.showDrawn ? s.drawn : s.collecting;
}

// ---------------------------------------------------------------- frame

void Renderer::SetBuildFramesWithoutDevice(bool build) { g_buildFramesWithoutDevice = build; }
bool Renderer::buildsFrames() { return g_buildFramesWithoutDevice || hasDevice(); }

namespace {
RenderQuality g_quality = RenderQuality::High;
Antialiasing g_antialiasing = Antialiasing::Automatic;
}  // namespace
void Renderer::SetQuality(RenderQuality quality) { g_quality = quality; }
RenderQuality Renderer::quality() { return g_quality; }
void Renderer::SetAntialiasing(Antialiasing antialiasing) { g_antialiasing = antialiasing; }
Antialiasing Renderer::antialiasing() { return g_antialiasing; }
// Automatic is resolved by the device, since the answer depends on its driver.
Antialiasing Renderer::antialiasingInUse() {
  if (DevicePtr()) return DevicePtr()->ResolveAntialiasing(g_antialiasing);
  return g_antialiasing == Antialiasing::Automatic ? Antialiasing::Multisample : g_antialiasing;
}

void Renderer::RenderFrame() {
  EnsureHooks();
  if (!buildsFrames()) return;
  RendererState& s = S();
  FrameData frame;
  frame.width = Screen::width();
  frame.height = Screen::height();
  frame.quality = g_quality;
  frame.antialiasing = g_antialiasing;
  RenderStats stats;
  // Without a device the request stays pending. The whole scene goes into a separate FrameData
  // with throwaway statistics, so it does not inflate this frame's camera counts.
  if (s.preparePending && DevicePtr()) {
    s.preparePending = false;
    FrameData everything;
    everything.width = frame.width;
    everything.height = frame.height;
    everything.quality = frame.quality;
    everything.antialiasing = frame.antialiasing;
    RenderStats unused;
    BuildCameraPasses(everything, unused, false);
    DevicePtr()->Prepare(everything);
  }
  BuildCameraPasses(frame, stats);

  // Overlay handlers submit through the same batches, so this must come before the counting and
  // the draw.
  drawOverlay().Raise();
  // If the flag is still set, nothing was submitted since the last frame and the 2D layer is
  // empty.
  if (s.showDrawn) s.collecting.clear();
  // A push left without its pop does not clip the next frame.
  s.clipStack.clear();
  for (const Batch2D& b : s.collecting) stats.triangles2D += static_cast<int>(b.vertices.size() / 3);
  stats.batches2D = static_cast<int>(s.collecting.size());
  frame.batches2D = &s.collecting;

  if (DevicePtr()) DevicePtr()->Draw(frame, stats);
  // The frame points at `collecting`, so the swap has to wait until Draw returns. Swapping hands
  // the batches over without copying vertices.
  s.drawn.swap(s.collecting);
  s.collecting.clear();
  s.showDrawn = true;
  s.stats = stats;
}

void Renderer::PrepareNextFrame() { S().preparePending = true; }

const RenderStats& Renderer::stats() { return S().stats; }

// Fails without a device, when the pixels cannot be read, or when the PNG encoding reports
// failure.
bool Renderer::Screenshot(const std::string& path) {
  if (!DevicePtr()) {
    Log::Error("Renderer::Screenshot: no graphics device; nothing written to " + path);
    return false;
  }
  std::shared_ptr<Texture> shot = DevicePtr()->ReadScreen();
  if (!shot) {
    Log::Error("Renderer::Screenshot: the frame could not be read; nothing written to " + path);
    return false;
  }
  return shot->EncodeToPNG(path);
}

std::shared_ptr<Texture> Renderer::CaptureScreen() { return RenderDevice::CaptureScreen(); }

}  // namespace engine
