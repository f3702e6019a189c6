/*
 * Turns the scene into one CameraPass per camera, holding all that is needed to draw it. Light and
 * render settings are read once and copied into each pass. Terrain, meshes and immediate sources
 * then append their geometry, filtered by the camera's culling mask or frustum. The view and
 * projection must be set before that, since culling and depth sorting use them.
 */
#include "engine/render/frame_builder.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/immediate.h"
#include "engine/render/light.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/registry.h"
#include "engine/render/render_settings.h"
#include "engine/render/world_bounds.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace engine {

// Sources are listed for exactly as long as they exist, so BuildCameraPasses finds them without
// separate registration.
ImmediateSource::ImmediateSource() { RenderRegistry<ImmediateSource>::Add(this); }
ImmediateSource::~ImmediateSource() { RenderRegistry<ImmediateSource>::Remove(this); }

void AppendTerrain(const Camera& camera, const Frustum& frustum, CameraPass& pass, RenderStats& stats);

namespace {
// The range check comes first because shifting by a negative count or by 32 and more is undefined.
// Mask 5 admits layers 0 and 2; mask -1 admits all 32.
bool InMask(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

void AppendMeshes(const Camera& camera, const Frustum& frustum, CameraPass& pass, RenderStats& stats) {
  Runtime::ForEachObjectInSceneOrder([&](SceneObject* go) {
    // Each early exit returns true so that the walk goes on to the next object.
    if (!go->shownInTree() || !InMask(camera.cullingMask, go->layer())) return true;
    MeshDrawer* r = go->Get<MeshDrawer>();
    if (!r || !r->enabled()) return true;
    MeshSource* f = go->Get<MeshSource>();
    if (!f || !f->sharedMesh() || f->sharedMesh()->triangles.empty()) return true;
    const Material& mat = *r->sharedMaterial();
    DrawItem item;
    // The item borrows plain pointers to the mesh and texture, so their owners must keep them
    // alive until the frame has been drawn.
    item.mesh = f->sharedMesh().get();
    item.model = go->transform()->localToWorldMatrix();
    // The frustum is in world space, so the mesh's local bounds are transformed before the test.
    Bounds wb = TransformBounds(item.mesh->bounds(), item.model);
    if (!frustum.Intersects(wb)) {
      ++stats.culledMeshes;
      return true;
    }
    item.color = mat.color;
    item.texture = mat.mainTexture.get();
    item.lit = mat.shader == ShaderKind::Lit;
    item.transparent = mat.transparent();
    // Transparent surfaces keep their back faces, which can be seen through the front, and cast no
    // shadows.
    item.cullBackFaces = item.mesh->cullBackFaces && !item.transparent;
    item.castShadows = r->castShadows && item.lit && !item.transparent;
    const Matrix4& m = item.model;
    // Determinant of the rotation and scale part of the matrix. It is negative when an odd number
    // of axes is flipped, which reverses the triangles' winding: scale (-1, 1, 1) gives -1, while
    // (-1, -1, 1) gives 1 and is not mirrored.
    float det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    item.mirrored = det < 0;
    // Distance in front of the camera, taken at the centre of the bounds, so large overlapping
    // meshes are ordered by their centres only.
    item.sortDepth = pass.view.MultiplyPoint3x4(wb.center).z;
    (item.transparent ? pass.transparent : pass.opaque).push_back(item);
    ++stats.meshDraws;
    return true;
  });
  // Blending depends on what is already drawn behind, so the farthest goes first. Opaque items
  // stay in scene order.
  std::stable_sort(pass.transparent.begin(), pass.transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.sortDepth > b.sortDepth; });
}
}  // namespace

void BuildCameraPasses(FrameData& frame, RenderStats& stats, bool culled) {
  const RenderSettings& rs = RenderSettings::current();
  Vector3 lightDir = rs.defaultLightDirection.normalized();
  Color lightColor = rs.defaultLightColor;
  // An active light replaces both the default direction and the default colour.
  if (Light* l = Light::active()) {
    lightDir = l->transform()->forward();
    lightColor = l->color * l->intensity;
  }
  for (Camera* cam : Camera::allCameras()) {
    CameraPass pass;
    pass.target = cam->targetTexture.get();
    Rect pr = cam->pixelRect();
    pass.viewportX = static_cast<int>(pr.x);
    pass.viewportY = static_cast<int>(pr.y);
    pass.viewportW = cam->pixelWidth();
    pass.viewportH = cam->pixelHeight();
    // Skybox and SolidColor clear colour and depth, Depth clears only depth, and Nothing keeps
    // both from earlier drawing.
    pass.clearColor = cam->clearFlags == CameraClearFlags::Skybox || cam->clearFlags == CameraClearFlags::SolidColor;
    pass.clearDepth = cam->clearFlags != CameraClearFlags::Nothing;
    pass.drawSky = cam->clearFlags == CameraClearFlags::Skybox;
    pass.background = cam->backgroundColor;
    pass.skyTop = rs.skyTopColor;
    pass.skyHorizon = rs.skyHorizonColor;
    pass.skyBottom = rs.skyBottomColor;
    pass.view = cam->worldToCameraMatrix();
    pass.projection = cam->projectionMatrix();
    pass.cameraPosition = cam->transform()->position();
    pass.lightDirection = lightDir;
    pass.lightColor = lightColor;
    pass.ambient = rs.ambientLight;
    pass.ambientGround = rs.ambientGroundLight;
    pass.cameraForward = cam->transform()->forward();
    // Needs both the setting and high quality; a lower quality turns shadows off for all cameras.
    pass.shadows = rs.shadows && frame.quality == RenderQuality::High;
    pass.shadowDistance = rs.shadowDistance;
    pass.fog = rs.fog;
    pass.fogColor = rs.fogColor;
    pass.fogStart = rs.fogStartDistance;
    pass.fogEnd = rs.fogEndDistance;
    // Projection times view takes world points to clip space, which gives the frustum in world
    // space.
    Frustum frustum = culled ? Frustum::FromMatrix(pass.projection * pass.view) : Frustum::Everything();
    AppendTerrain(*cam, frustum, pass, stats);
    AppendMeshes(*cam, frustum, pass, stats);
    for (ImmediateSource* src : RenderRegistry<ImmediateSource>::all())
      if (src->drawsNow() && InMask(cam->cullingMask, src->layerOfSource())) src->AppendGeometry(*cam, pass, stats);
    // Blended geometry: by sorting order, then back to front; lines last.
    std::stable_sort(pass.immediate.begin(), pass.immediate.end(),
                     [](const ImmediateBatch& a, const ImmediateBatch& b) {
                       // True when only b is lines, which puts a first. Batches with order 0 and
                       // depth 5, order 0 and depth 9, and order 1 and depth 20 are drawn as 9, 5,
                       // 20: order outranks depth.
                       if (a.lines != b.lines) return b.lines;
                       if (a.order != b.order) return a.order < b.order;
                       return a.depth > b.depth;
                     });
    // Passes are added in drawing order, and the partition below is stable, so that order survives
    // within the texture group and the screen group.
    frame.passes.push_back(std::move(pass));
    ++stats.cameras;
  }
  // Cameras that draw into textures go first, so the screen's cameras and the 2D layer can show
  // what they drew in this same frame.
  std::stable_partition(frame.passes.begin(), frame.passes.end(),
                        [](const CameraPass& p) { return p.target != nullptr; });
}

}  // namespace engine
