#pragma once
// RenderDevice: the backend that executes a collected frame (module-internal). The renderer
// turns the scene into a FrameData; the device only draws what it is given, so every decision
// (culling, sorting, batching) is made once, in code the null backend runs too.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/matrix4.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

class Mesh;

struct DrawItem {
  const Mesh* mesh = nullptr;
  Matrix4 model;
  Color color = Color::white();
  const TextureBase* texture = nullptr;
  bool lit = true;
  bool transparent = false;
  bool isTerrain = false;
  bool cullBackFaces = false;  // the mesh's own promise; only opaque draws use it
  bool mirrored = false;       // the model matrix turns the winding around
  bool castShadows = true;
  // The terrain's road paint (see TerrainRenderer::SetSurface) and the world square it covers:
  // x0, z0, 1 / size x, 1 / size z.
  const TextureBase* surface = nullptr;
  float surfaceRect[4] = {0, 0, 0, 0};
  float sortDepth = 0;  // view depth: transparent items draw far to near, opaque ones near to far
};

// Triangles built on the CPU each frame (particles, trails, sprites, debug shapes), world space.
struct ImmediateVertex {
  Vector3 position;
  Vector2 uv;
  Color color;
};
struct ImmediateBatch {
  const TextureBase* texture = nullptr;
  bool lines = false;  // line list instead of triangles
  bool additive = false;
  int order = 0;    // sorting order: lower draws first
  float depth = 0;  // view depth; among equal orders the farther draws first
  std::vector<ImmediateVertex> vertices;
};

struct CameraPass {
  RenderTarget* target = nullptr;                                  // nullptr: the screen
  int viewportX = 0, viewportY = 0, viewportW = 0, viewportH = 0;  // pixels of the target
  bool clearColor = true, clearDepth = true, drawSky = true;
  Color background;
  Color skyTop, skyHorizon, skyBottom;
  Matrix4 view, projection;
  Vector3 cameraPosition;
  Vector3 lightDirection;  // towards where the light travels
  Color lightColor;
  Color ambient;        // from the sky
  Color ambientGround;  // from the ground
  Vector3 cameraForward{0, 0, 1};
  bool shadows = false;  // the sun casts shadows in this pass
  float shadowDistance = 0;
  bool fog = false;
  Color fogColor;
  float fogStart = 0, fogEnd = 0;
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;
  std::vector<ImmediateBatch> immediate;
};

struct FrameData {
  int width = 0, height = 0;  // screen pixels
  RenderQuality quality = RenderQuality::High;
  Antialiasing antialiasing = Antialiasing::Automatic;  // at high quality
  std::vector<CameraPass> passes;
  const std::vector<Batch2D>* batches2D = nullptr;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual bool hasPixels() const = 0;
  virtual void Draw(const FrameData& frame, RenderStats& stats) = 0;
  // Sends every mesh and texture of the frame to the device and builds the programs they are
  // drawn with, drawing nothing, so that the frames after it find them ready.
  virtual void Prepare(const FrameData& frame) { (void)frame; }
  virtual void Present() {}
  virtual void Finish() {}
  // Frames drawn that the device has not finished yet (0 for a device that draws at once).
  virtual int framesInFlight() { return 0; }
  // What this device smooths edges with when the setting is Automatic.
  virtual Antialiasing automaticAntialiasing() const { return Antialiasing::Multisample; }
  // The setting as this device carries it out (Automatic made its own choice).
  Antialiasing ResolveAntialiasing(Antialiasing setting) const {
    return setting == Antialiasing::Automatic ? automaticAntialiasing() : setting;
  }
  virtual std::shared_ptr<Texture> ReadScreen() = 0;
  virtual void ReadTarget(const RenderTarget& rt, std::vector<Rgba8>& out) = 0;
  virtual void Forget(uint64_t textureId) = 0;
  virtual void ForgetMesh(uint64_t meshId) = 0;

  static RenderDevice* current();
  static void SetCurrent(std::unique_ptr<RenderDevice> device);

  // Entry points used by textures; they are safe with no device.
  static void ForgetTexture(uint64_t textureId);
  static void ForgetMeshId(uint64_t meshId);
  static void ReadBack(const RenderTarget& rt, std::vector<Rgba8>& out);
  static std::shared_ptr<Texture> CaptureScreen();
};

// The most texture and target bytes a GL device held at the end of a frame in this process.
size_t PeakDeviceTextureBytes();

// Starts the GL device (offscreen EGL or an SDL window); nullptr with a logged reason on failure.
std::unique_ptr<RenderDevice> CreateGlDevice(RenderBackend backend, int width, int height, const std::string& title);

bool WritePng(const std::string& path, int width, int height, const std::vector<Rgba8>& bottomUp);

}  // namespace engine
