#include "game/content/screens/car_model_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "engine/runtime/transform.h"
#include "engine/vehicle/wheel.h"

using engine::Rgba8;
using engine::Vector3;

namespace content::screens {

namespace {
// Far below the terrain and past every scene camera's far plane, on a layer of its own.
const Vector3 kStage{0.0f, -5000.0f, 0.0f};
constexpr int kStageLayer = 31;
constexpr float kFieldOfView = 28.0f;  // degrees, vertical
// The key colour of the background; the device may not keep a cleared alpha of 0.
constexpr Rgba8 kKey{255, 0, 255, 255};

void SetLayerRecursively(engine::Transform* t, int layer) {
  t->sceneObject()->SetLayer(layer);
  for (engine::Transform* child : t->children()) SetLayerRecursively(child, layer);
}
}  // namespace

CarModelPictures RenderCarModel(const engine::Template& car, int width, int height) {
  if (!engine::Renderer::hasDevice() || !car.valid()) return {};
  engine::SceneObject* model = engine::Spawn(car, kStage, engine::Quaternion::identity());
  if (!model) return {};
  SetLayerRecursively(model->transform(), kStageLayer);
  // The wheels' pictures are placed by the physics steps, which a parked picture never gets.
  for (engine::Wheel* wheel : model->FindAllInChildren<engine::Wheel>()) {
    if (engine::Transform* tyre = wheel->wheelModel.get()) {
      // Hanging at full extension, as a car lifted off the ground.
      tyre->SetPosition(wheel->transform()->position() - wheel->transform()->up() * (wheel->suspensionDistance * 0.8f));
      tyre->SetRotation(wheel->transform()->rotation());
    }
  }

  bool any = false;
  Vector3 lo, hi;
  for (engine::MeshDrawer* r : model->FindAllInChildren<engine::MeshDrawer>()) {
    const engine::Bounds b = r->bounds();
    if (b.extents == Vector3::zero()) continue;
    lo = any ? Vector3::Min(lo, b.min()) : b.min();
    hi = any ? Vector3::Max(hi, b.max()) : b.max();
    any = true;
  }
  CarModelPictures pictures;
  if (any) {
    const Vector3 centre = (lo + hi) * 0.5f;
    const float radius = (hi - lo).magnitude() * 0.5f;
    // The bounding sphere is loose around a long, low car seen from three quarters; 0.8 of its
    // fitting distance frames the car with a small margin.
    const float distance = radius / std::tan(kFieldOfView * 0.5f * 0.017453292f) * 0.8f;
    engine::SceneObject* camGo = engine::SceneObject::Create("CarPictureCamera");
    camGo->SetLayer(kStageLayer);
    engine::Camera* cam = camGo->Add<engine::Camera>();
    cam->fieldOfView = kFieldOfView;
    cam->cullingMask = 1 << kStageLayer;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color::FromBytes(kKey.r, kKey.g, kKey.b, 0);
    cam->depth = -100.0f;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = distance * 4.0f;
    auto target = std::make_shared<engine::RenderTarget>(width, height, 24);
    cam->targetTexture = target;
    camGo->transform()->SetPosition(centre + Vector3{1.0f, 0.45f, 0.85f}.normalized() * distance);
    camGo->transform()->LookAt(centre);

    engine::Renderer::RenderFrame();
    std::vector<Rgba8> painted = target->pixelsRgba8();
    // The silhouette is made from a byte per pixel whenever it is needed.
    auto covered = std::make_shared<std::vector<uint8_t>>(painted.size(), uint8_t{0});
    size_t opaque = 0;
    if (painted.size() == static_cast<size_t>(width) * static_cast<size_t>(height)) {
      for (size_t i = 0; i < painted.size(); ++i) {
        Rgba8& p = painted[i];
        const int d = std::abs(p.r - kKey.r) + std::abs(p.g - kKey.g) + std::abs(p.b - kKey.b);
        if (d < 24) {
          p = {0, 0, 0, 0};
        } else {
          p.a = 255;
          (*covered)[i] = 1;
          ++opaque;
        }
      }
    }
    // A frame with no car in it (nothing drew) is no picture; the caller draws one instead.
    if (opaque > painted.size() / 50) {
      const auto toSprite = [width, height](const std::shared_ptr<engine::Texture>& tex) {
        tex->Apply();
        return engine::Sprite::Create(tex, {0, 0, static_cast<float>(width), static_cast<float>(height)});
      };
      auto colour = engine::Texture::Create(width, height);
      colour->SetPixels32(std::move(painted));
      auto dark = engine::Texture::Create(width, height);
      dark->FillLater([covered = std::shared_ptr<const std::vector<uint8_t>>(covered)](std::vector<Rgba8>& px) {
        for (size_t i = 0; i < px.size() && i < covered->size(); ++i)
          px[i] = (*covered)[i] ? Rgba8{40, 46, 70, 255} : Rgba8{0, 0, 0, 0};
      });
      pictures = {toSprite(colour), toSprite(dark)};
    }
    cam->targetTexture = nullptr;
    engine::Object::DestroyNow(camGo);
  }
  engine::Object::DestroyNow(model);
  return pictures;
}

}  // namespace content::screens
