#pragma once
// Renderer: the graphics device front. It draws every enabled camera in the runtime's Render
// phase (cameras by depth, each with its sky, terrain, meshes, particles, trails, sprites and
// debug lines), then the screen-space 2D layer on top. On the null backend nothing is drawn, but
// the frame is still collected (culling, 2D batching) so tests can inspect it.
//
// The 2D layer is the entry point for UI: positions are screen pixels with the origin at the
// bottom-left and y up (the same space as Input positions). Draws keep their submission order;
// consecutive draws with the same texture and clip rectangle are merged into one batch. Textures
// passed in must stay alive until the frame has been rendered. Submit either during the frame
// (OnFrame, OnLateFrame, a Render hook with an order below Renderer::kRenderHookOrder) or from a
// handler of drawOverlay(), which is raised just before the 2D layer is drawn.
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/channel.h"
#include "engine/core/color.h"
#include "engine/core/rect.h"
#include "engine/core/vector2.h"
#include "engine/render/texture.h"

namespace engine {

class Camera;

enum class RenderBackend { Null, Offscreen, Window };

// How much the device spends per frame. High: filtered sun shadows, smoothed edges (see
// Antialiasing) and the ground's close-up grain. Low: no shadows, no smoothing, no grain (slow
// devices).
enum class RenderQuality { High, Low };

// How the high quality smooths the edges of the 3D scene. Multisampling (four samples a pixel)
// costs a GPU little; a software rasteriser pays for every sample (four fifths of its frame), so
// there a filter run over the finished scene, before the 2D layer, smooths the edges instead.
// Automatic picks by the driver the device runs on.
enum class Antialiasing { Automatic, Multisample, EdgeFilter };

struct UIVertex {
  Vector2 position;  // screen pixels, bottom-left origin
  Vector2 uv;
  Color color;
};

struct Batch2D {
  const TextureBase* texture = nullptr;  // nullptr: plain colour
  bool clipped = false;
  Rect clip;                       // screen pixels, when clipped
  std::vector<UIVertex> vertices;  // triangles, three per triangle
};

struct RenderStats {
  int cameras = 0;
  int meshDraws = 0;
  int culledMeshes = 0;
  int terrainChunksDrawn = 0;
  int terrainChunksCulled = 0;
  int terrainTriangles = 0;  // at the levels of detail drawn
  int particles = 0;
  int batches2D = 0;
  int triangles2D = 0;
  // Work a device did for this frame that a prepared scene does at its load: meshes and textures
  // sent to it, shader programs built.
  int uploads = 0;
  int programsBuilt = 0;
};

class Renderer {
 public:
  static constexpr int kRenderHookOrder = 1000;

  // Starts a device. Offscreen uses surfaceless EGL (no display needed); Window opens an SDL
  // window. Returns false, logs why and stays on the null backend when the device cannot start.
  static bool Initialize(RenderBackend backend, int width, int height, const std::string& title = "Crestrun");
  static void Shutdown();
  static RenderBackend backend();
  static bool hasDevice();
  // Presents the frame of a window (no-op offscreen / null); called by the window loop.
  static void Present();
  // Switches the window between windowed and full screen at the desktop's size; the screen size
  // follows the new drawable size. False, with nothing changed, without a window.
  static bool SetFullscreen(bool fullscreen);
  static bool fullscreen();
  // Blocks until the device has finished every command issued so far (for timing).
  static void WaitForDevice();
  // Frames handed to the device and not finished by it yet; never more than two after a frame,
  // whatever the backend, so a run that draws without showing keeps its memory level.
  static int framesInFlight();
  // The most bytes of textures and render targets any device of this process held at the end of
  // a frame (0 without a device): what a rendered run needs for its pictures.
  static size_t peakDeviceTextureBytes();
  // Whether frames are still built on the null backend (on by default, so tests can read what a
  // frame would draw). A headless run that shows and saves nothing turns it off and skips the
  // render passes and the UI's draw lists altogether.
  static void SetBuildFramesWithoutDevice(bool build);
  static bool buildsFrames();  // a device is running, or frames are built without one
  // Kept across scene loads and device restarts; High unless set.
  static void SetQuality(RenderQuality quality);
  static RenderQuality quality();
  // Kept like the quality; Automatic unless set.
  static void SetAntialiasing(Antialiasing antialiasing);
  static Antialiasing antialiasing();
  // What the running device smooths edges with at high quality: the setting, or for Automatic
  // the device's choice (Multisample without a device).
  static Antialiasing antialiasingInUse();

  // --- screen-space 2D layer ---
  static void DrawQuad2D(const Rect& rect, const Color& color, const TextureBase* texture = nullptr,
                         const Rect& uv = {0, 0, 1, 1});
  // Corners counter-clockwise from bottom-left.
  static void DrawQuad2D(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], const Color& color,
                         const TextureBase* texture);
  // Arbitrary triangles (e.g. radial fills); a count that is not a multiple of three drops the tail.
  static void DrawTriangles2D(std::span<const UIVertex> vertices, const TextureBase* texture);
  // Clip rectangles nest: a pushed rectangle is intersected with the current one.
  static void PushClipRect(const Rect& screenRect);
  static void PopClipRect();
  static Channel<>& drawOverlay();
  // The 2D batches of the frame being collected (after Render: of the last frame).
  static const std::vector<Batch2D>& batches2D();

  // --- frame ---
  // Renders one frame now (the Render hook calls this); tests and tools may call it directly.
  static void RenderFrame();
  // Makes the next frame first send the whole scene to the device, seen or not: its meshes,
  // textures and shader programs, so that nothing is uploaded or built later when it comes into
  // view. Every scene load asks for it.
  static void PrepareNextFrame();
  static const RenderStats& stats();
  // Writes the last rendered frame as PNG. False (with a logged error) on the null backend or
  // when the file cannot be written.
  static bool Screenshot(const std::string& path);
  // The last rendered frame's pixels (nullptr on the null backend).
  static std::shared_ptr<Texture> CaptureScreen();

  // Makes sure the module's frame hook and reset hook are installed; every render component
  // calls it on creation.
  static void EnsureHooks();
};

// The pacing of a loop that shows frames in a window. BeginFrame, before each Runtime::Step,
// toggles full screen on F11 and returns the seconds since the last frame began, capped so that
// a stall (a dragged window, a breakpoint) is not one huge step. EndFrame, after the step,
// presents the frame and holds it to App::targetFrameRate when one is set: without vsync
// the loop would spin.
class WindowFramePacer {
 public:
  static constexpr float kMaxFrame = 0.1f;  // seconds

  float BeginFrame();
  void EndFrame();

 private:
  std::chrono::steady_clock::time_point m_frameStart = std::chrono::steady_clock::now();
};

}  // namespace engine
