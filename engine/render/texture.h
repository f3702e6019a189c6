#pragma once
// Textures. Texture keeps its pixels on the CPU (row 0 is the bottom row); Apply() marks them
// for upload, which the graphics device does lazily before the texture is next drawn.
// RenderTarget is a render target that a camera (or Graphics::Blit) draws into; its pixels are
// read back with Texture::ReadPixels while it is RenderTarget::active.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect.h"
#include "engine/core/vector2.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class TextureBase {
 public:
  virtual ~TextureBase();
  TextureBase(const TextureBase&) = delete;
  TextureBase& operator=(const TextureBase&) = delete;

  int width() const { return m_width; }
  int height() const { return m_height; }
  FilterMode filterMode() const { return m_filter; }
  void SetFilterMode(FilterMode f) {
    m_filter = f;
    ++m_samplerVersion;
  }
  TextureWrapMode wrapMode() const { return m_wrap; }
  void SetWrapMode(TextureWrapMode w) {
    m_wrap = w;
    ++m_samplerVersion;
  }
  const std::string& name() const { return m_name; }
  void SetName(std::string n) { m_name = std::move(n); }

  // Unique for the life of the process; the graphics device keys its resources on it.
  uint64_t id() const { return m_id; }
  // Raised each time the CPU pixels change through Apply (or a blit); the device re-uploads.
  uint64_t pixelVersion() const { return m_pixelVersion; }
  uint64_t samplerVersion() const { return m_samplerVersion; }

  // CPU view of the pixels, width * height, bottom row first. For a render texture drawn on the
  // graphics device this reads the pixels back first.
  virtual const std::vector<Rgba8>& pixelsRgba8() const = 0;
  // Called by a graphics device that keeps its own copy of the pixels once it has uploaded them:
  // a texture whose pixels can be made again lets its CPU copy go until they are next read.
  virtual void ReleaseRemakeablePixels() const {}
  // Sample with the texture's wrap mode, uv in 0..1 (bilinear unless the filter is Point).
  Color Sample(Vector2 uv) const;

 protected:
  TextureBase(int width, int height);
  int m_width;
  int m_height;
  FilterMode m_filter = FilterMode::Bilinear;
  TextureWrapMode m_wrap = TextureWrapMode::Repeat;
  std::string m_name;
  uint64_t m_id;
  uint64_t m_pixelVersion = 1;
  uint64_t m_samplerVersion = 1;
};

class RenderTarget;

class Texture final : public TextureBase {
 public:
  // A width x height texture, opaque white. Sizes below 1 are raised to 1 with a logged error.
  Texture(int width, int height);
  static std::shared_ptr<Texture> Create(int width, int height) { return std::make_shared<Texture>(width, height); }
  static std::shared_ptr<Texture> whiteTexture();

  // x, y outside the texture follow the wrap mode (clamped or repeated).
  Color GetPixel(int x, int y) const;
  Rgba8 GetPixel32(int x, int y) const;
  Color GetPixelBilinear(float u, float v) const { return Sample({u, v}); }
  void SetPixel(int x, int y, const Color& c);  // outside the texture: ignored
  std::vector<Color> GetPixels() const;
  // Writes all pixels at once; a list whose size is not width * height is refused with an error
  // and the texture keeps its pixels. Returns whether the pixels were written.
  bool SetPixels(const std::vector<Color>& colors);
  bool SetPixels32(const std::vector<Rgba8>& colors);
  bool SetPixels32(std::vector<Rgba8>&& colors);  // takes the list over
  const std::vector<Rgba8>& pixelsRgba8() const override {
    MakePixels();
    return m_pixels;
  }
  // Pixels made when something first reads or writes them (the device's upload, a GetPixel):
  // `fill` gets the width * height pixels, bottom row first, and writes them. A texture that is
  // never drawn or read, as in a run that draws nothing, never pays for them. Once the device
  // holds them the CPU copy is let go and `fill` makes them again if they are read; writing a
  // pixel ends that, and from then on the texture keeps what was written.
  void FillLater(std::function<void(std::vector<Rgba8>& pixels)> fill);
  void ReleaseRemakeablePixels() const override;
  // Whether the CPU copy of the pixels exists now (made, or not let go).
  bool holdsPixels() const { return !m_pixels.empty(); }
  // Copies `source` (pixels of RenderTarget::active) into this texture at (destX, destY);
  // the parts outside either texture are skipped. Without an active target it logs an error.
  void ReadPixels(const Rect& source, int destX, int destY);
  // Makes the written pixels visible to the graphics device.
  void Apply();

  // Writes the texture as a PNG file (top row first, as image viewers expect).
  bool EncodeToPNG(const std::string& path) const;

 private:
  void MakePixels() const {
    if (m_pixels.empty()) MakePixelsNow();
  }
  void MakePixelsNow() const;
  bool SizeFits(size_t count, const char* what) const;  // logs the error when it does not
  // Before a write: the pixels exist and no longer follow m_fill.
  void PrepareWrite() {
    MakePixels();
    m_fill = nullptr;
  }
  mutable std::vector<Rgba8> m_pixels;              // allocated when first used, opaque white
  std::function<void(std::vector<Rgba8>&)> m_fill;  // makes the pixels (again), until one is written
};

class RenderTarget final : public TextureBase {
 public:
  RenderTarget(int width, int height, int depthBits = 24);
  ~RenderTarget() override;

  int depth() const { return m_depth; }

  // Temporary targets come from a pool so that per-frame use allocates nothing new.
  static RenderTarget* GetTemporary(int width, int height, int depthBits = 0);
  static void ReleaseTemporary(RenderTarget* rt);
  // The target that ReadPixels reads from (nullptr: the screen).
  static RenderTarget* active;

  const std::vector<Rgba8>& pixelsRgba8() const override;
  // Writes pixels from the CPU (used by CPU blits); the device uploads before drawing.
  void WritePixels(std::vector<Rgba8> pixels);
  void Clear(const Color& c);

  // Set by the graphics device after it drew into this target: the CPU copy is stale until the
  // device's read-back runs (lazily, on the next pixelsRgba8()).
  void MarkDrawnOnDevice();
  bool drawnOnDevice() const { return m_deviceNewer; }

 private:
  friend class RenderDevice;
  int m_depth;
  mutable std::vector<Rgba8> m_pixels;
  mutable bool m_deviceNewer = false;
  bool m_temporaryInUse = false;
};

}  // namespace engine
