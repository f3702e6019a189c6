/*
 * Holds the CPU side of textures and render targets: pixel storage, sampling, copying, PNG output
 * and a pool of temporary targets. A Texture makes its pixels on first use, and an empty pixel
 * list means they are not made yet; a RenderTarget allocates at once and reads back from the
 * device when its CPU copy is stale. Version counters tell the device when to upload again:
 * single-pixel and bulk writes to a Texture need Apply afterwards, while FillLater and a
 * RenderTarget's own writes raise the counter themselves.
 */
#include "engine/render/texture.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/render/render_device.h"

namespace engine {
namespace {
// Atomic, so textures created on different threads still get distinct ids.
std::atomic<uint64_t> g_nextTextureId{1};

// Maps any coordinate into 0..size-1 and needs size >= 1. For size 4, coordinate -1 becomes 0
// under Clamp, 3 under Repeat and 0 under Mirror.
int Wrap(int v, int size, TextureWrapMode mode) {
  switch (mode) {
    case TextureWrapMode::Clamp: return std::clamp(v, 0, size - 1);
    case TextureWrapMode::Repeat: {
      int m = v % size;
      // The C++ remainder takes the sign of the dividend, so -1 % 4 is -1 and needs the size
      // added.
      return m < 0 ? m + size : m;
    }
    case TextureWrapMode::Mirror: {
      int period = 2 * size;
      int m = v % period;
      if (m < 0) m += period;
      // The second half of the period runs backwards: for size 4, coordinate 4 gives 7 - 4 = 3,
      // repeating the edge pixel.
      return m < size ? m : period - 1 - m;
    }
  }
  return 0;
}

Color ToColor(Rgba8 c) { return Color::FromBytes(c.r, c.g, c.b, c.a); }

// Sizes of at least 1 keep Wrap from dividing by zero and stop a made pixel list from being empty,
// which would read as not made.
int SafeSize(int v, const char* what) {
  if (v >= 1) return v;
  Log::Error(std::string("Texture: ") + what + " " + std::to_string(v) + " is below 1; using 1");
  return 1;
}

struct TemporaryPool {
  std::vector<std::unique_ptr<RenderTarget>> textures;
};
// Created on the first call, so it does not depend on the order in which static objects are set
// up. The pool owns the temporaries; callers get plain pointers.
TemporaryPool& Pool() {
  static TemporaryPool p;
  return p;
}
}  // namespace

RenderTarget* RenderTarget::active = nullptr;

TextureBase::TextureBase(int width, int height)
    : m_width(SafeSize(width, "width")), m_height(SafeSize(height, "height")), m_id(g_nextTextureId++) {}

// The derived part is already gone here, so the device is told by id.
TextureBase::~TextureBase() { RenderDevice::ForgetTexture(m_id); }

Color TextureBase::Sample(Vector2 uv) const {
  const std::vector<Rgba8>& px = pixelsRgba8();
  auto at = [&](int x, int y) {
    return ToColor(px[static_cast<size_t>(Wrap(y, m_height, m_wrap)) * static_cast<size_t>(m_width) +
                      static_cast<size_t>(Wrap(x, m_width, m_wrap))]);
  };
  // Pixel centres lie at half coordinates. With width 4, u = 0.5 gives 1.5, an even blend of
  // pixels 1 and 2; u = 0 gives -0.5, so Wrap picks the left neighbour.
  float fx = uv.x * static_cast<float>(m_width) - 0.5f;
  float fy = uv.y * static_cast<float>(m_height) - 0.5f;
  // Adding 0.5 undoes the shift above and leaves the pixel that contains uv. Trilinear takes the
  // bilinear path below.
  if (m_filter == FilterMode::Point)
    return at(static_cast<int>(std::floor(fx + 0.5f)), static_cast<int>(std::floor(fy + 0.5f)));
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  Color bottom = Color::LerpUnclamped(at(x0, y0), at(x0 + 1, y0), tx);
  Color top = Color::LerpUnclamped(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
  return Color::LerpUnclamped(bottom, top, ty);
}

// ---------------------------------------------------------------- Texture

Texture::Texture(int width, int height) : TextureBase(width, height) {}

void Texture::MakePixelsNow() const {
  // White goes in first, so a fill that leaves some pixels alone leaves them white.
  m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), Rgba8{255, 255, 255, 255});
  if (m_fill) m_fill(m_pixels);
}

// One shared instance, so a write through any holder shows for all. Its white comes from the
// default pixels.
std::shared_ptr<Texture> Texture::whiteTexture() {
  static std::shared_ptr<Texture> white = [] {
    auto t = std::make_shared<Texture>(4, 4);
    t->SetName("white");
    return t;
  }();
  return white;
}

void Texture::FillLater(std::function<void(std::vector<Rgba8>& pixels)> fill) {
  m_fill = std::move(fill);
  // Swapping with an empty list frees the memory, which clear() would not, and makes the next read
  // run the new fill.
  std::vector<Rgba8>().swap(m_pixels);
  ++m_pixelVersion;
}

void Texture::ReleaseRemakeablePixels() const {
  // Without a fill the pixels could not be made again, so they stay.
  if (m_fill) std::vector<Rgba8>().swap(m_pixels);
}

Rgba8 Texture::GetPixel32(int x, int y) const {
  MakePixels();
  return m_pixels[static_cast<size_t>(Wrap(y, m_height, m_wrap)) * static_cast<size_t>(m_width) +
                  static_cast<size_t>(Wrap(x, m_width, m_wrap))];
}
Color Texture::GetPixel(int x, int y) const { return ToColor(GetPixel32(x, y)); }

void Texture::SetPixel(int x, int y, const Color& c) {
  // Checked before PrepareWrite, so an ignored write does not end the fill.
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  // Runs a pending fill before dropping it, so the other pixels keep their filled values.
  PrepareWrite();
  m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = c.ToRgba8();
}

std::vector<Color> Texture::GetPixels() const {
  MakePixels();
  std::vector<Color> out;
  out.reserve(m_pixels.size());
  for (Rgba8 c : m_pixels) out.push_back(ToColor(c));
  return out;
}

bool Texture::SetPixels(const std::vector<Color>& colors) {
  // Comes first, so a refused list leaves both the pixels and the fill untouched.
  if (!SizeFits(colors.size(), "SetPixels")) return false;
  // Dropped without being run, as all the pixels are replaced.
  m_fill = nullptr;
  m_pixels.resize(colors.size());
  for (size_t i = 0; i < colors.size(); ++i) m_pixels[i] = colors[i].ToRgba8();
  return true;
}

// Copies the list and hands the temporary to the overload below, which takes it over.
bool Texture::SetPixels32(const std::vector<Rgba8>& colors) { return SetPixels32(std::vector<Rgba8>(colors)); }

bool Texture::SetPixels32(std::vector<Rgba8>&& colors) {
  if (!SizeFits(colors.size(), "SetPixels32")) return false;
  m_fill = nullptr;
  m_pixels = std::move(colors);
  return true;
}

bool Texture::SizeFits(size_t count, const char* what) const {
  if (count == static_cast<size_t>(m_width) * static_cast<size_t>(m_height)) return true;
  Log::Error(std::string("Texture::") + what + ": " + std::to_string(count) + " colours for a " +
             std::to_string(m_width) + "x" + std::to_string(m_height) + " texture");
  return false;
}

// Copies pixel by pixel from the active target, or from a screen capture when none is active. The
// device sees the result after Apply.
void Texture::ReadPixels(const Rect& source, int destX, int destY) {
  PrepareWrite();
  const RenderTarget* src = RenderTarget::active;
  // Keeps the captured image alive while px points into it.
  std::shared_ptr<Texture> screen;
  const std::vector<Rgba8>* px = nullptr;
  int sw = 0, sh = 0;
  if (src) {
    px = &src->pixelsRgba8();
    sw = src->width();
    sh = src->height();
  } else {
    screen = RenderDevice::CaptureScreen();
    if (!screen) {
      Log::Error("Texture::ReadPixels: no active render texture and no screen to read");
      return;
    }
    px = &screen->pixelsRgba8();
    sw = screen->width();
    sh = screen->height();
  }
  int x0 = static_cast<int>(source.x), y0 = static_cast<int>(source.y);
  int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  for (int y = 0; y < h; ++y) {
    int sy = y0 + y, dy = destY + y;
    if (sy < 0 || sy >= sh || dy < 0 || dy >= m_height) continue;
    for (int x = 0; x < w; ++x) {
      // Clipping keeps the offset: with source.x = -2 and destX = 0, columns 0 and 1 are skipped
      // and source column 0 lands in column 2.
      int sx = x0 + x, dx = destX + x;
      if (sx < 0 || sx >= sw || dx < 0 || dx >= m_width) continue;
      m_pixels[static_cast<size_t>(dy) * static_cast<size_t>(m_width) + static_cast<size_t>(dx)] =
          (*px)[static_cast<size_t>(sy) * static_cast<size_t>(sw) + static_cast<size_t>(sx)];
    }
  }
}

void Texture::Apply() { ++m_pixelVersion; }

// Expects the bottom row first and at least width * height pixels; extra ones are not written.
bool WritePng(const std::string& path, int width, int height, const std::vector<Rgba8>& bottomUp) {
  static_assert(sizeof(Rgba8) == 4, "pixels are written as they lie in memory");
  if (width < 1 || height < 1 || bottomUp.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
    Log::Error("PNG: " + std::to_string(bottomUp.size()) + " pixels for a " + std::to_string(width) + "x" +
               std::to_string(height) + " image; nothing written to " + path);
    return false;
  }
  // The rows go out top first straight from the pixels (no turned copy of the image).
  stbi_flip_vertically_on_write(1);
  const int written = stbi_write_png(path.c_str(), width, height, 4, bottomUp.data(), width * 4);
  // The flip flag is global to the library, so it is put back for other writers.
  stbi_flip_vertically_on_write(0);
  if (!written) {
    Log::Error("PNG: cannot write " + path);
    return false;
  }
  return true;
}

bool Texture::EncodeToPNG(const std::string& path) const {
  MakePixels();
  return WritePng(path, m_width, m_height, m_pixels);
}

// ---------------------------------------------------------------- RenderTarget

RenderTarget::RenderTarget(int width, int height, int depthBits) : TextureBase(width, height), m_depth(depthBits) {
  // Allocated now, transparent black; WritePixels takes this size as the one to match.
  m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), Rgba8{0, 0, 0, 0});
  m_wrap = TextureWrapMode::Clamp;
}

RenderTarget::~RenderTarget() {
  // Prevents ReadPixels from following a dangling pointer.
  if (active == this) active = nullptr;
}

// Reuses a free target with the same size and depth, or adds one. A reused target keeps its old
// pixels, so the caller must draw over or clear them. Pointers stay valid as the pool grows,
// because it stores the targets by unique_ptr.
RenderTarget* RenderTarget::GetTemporary(int width, int height, int depthBits) {
  for (auto& rt : Pool().textures)
    if (!rt->m_temporaryInUse && rt->width() == width && rt->height() == height && rt->depth() == depthBits) {
      rt->m_temporaryInUse = true;
      return rt.get();
    }
  Pool().textures.push_back(std::make_unique<RenderTarget>(width, height, depthBits));
  Pool().textures.back()->m_temporaryInUse = true;
  return Pool().textures.back().get();
}

void RenderTarget::ReleaseTemporary(RenderTarget* rt) {
  if (!rt) return;
  for (auto& p : Pool().textures)
    if (p.get() == rt) {
      p->m_temporaryInUse = false;
      // The next GetTemporary may hand this target to someone else, so it must not stay the read
      // source.
      if (active == rt) active = nullptr;
      return;
    }
  Log::Warning("RenderTarget::ReleaseTemporary: not a temporary render texture");
}

const std::vector<Rgba8>& RenderTarget::pixelsRgba8() const {
  // Reads back once per device draw; later calls return the CPU copy until MarkDrawnOnDevice is
  // called again.
  if (m_deviceNewer) {
    RenderDevice::ReadBack(*this, m_pixels);
    m_deviceNewer = false;
  }
  return m_pixels;
}

void RenderTarget::WritePixels(std::vector<Rgba8> pixels) {
  if (pixels.size() != m_pixels.size()) {
    Log::Error("RenderTarget::WritePixels: wrong pixel count");
    return;
  }
  m_pixels = std::move(pixels);
  // Otherwise the next pixelsRgba8() would read the device's older image over the pixels just
  // written.
  m_deviceNewer = false;
  ++m_pixelVersion;
}

void RenderTarget::Clear(const Color& c) {
  std::fill(m_pixels.begin(), m_pixels.end(), c.ToRgba8());
  m_deviceNewer = false;
  ++m_pixelVersion;
}

// The pixel version stays as it is, since here the device holds the newer image and there is
// nothing to upload.
void RenderTarget::MarkDrawnOnDevice() { m_deviceNewer = true; }

}  // namespace engine
