/*
 * Builds walls from scaled copies of a template, either as a bonded brick grid or as six slabs
 * around a room. Both layouts work in the placer's local space, clear the old props first and skip
 * any prop that fails to spawn. The scales act as sizes in metres only for a template that
 * measures one metre per side.
 */
#include "engine/runtime/scene_object.h"
#include "game/components/utils.h"
#include "game/components/utils_render.h"
#include "game/placers/placer_brick_wall.h"
#include "game/placers/placer_room.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

void PlacerBrickWall::PlaceObjects() {
  ClearObjects();
  if (TemplateList.empty()) return;
  // These two checks also protect the divisions below from zero counts.
  if (Size.x <= 0 || Size.y <= 0 || Size.z <= 0) return;
  if (BrickCount.x <= 0 || BrickCount.y <= 0 || BrickCount.z <= 0) return;
  const Vector3 b{Size.x / static_cast<float>(BrickCount.x), Size.y / static_cast<float>(BrickCount.y),
                  Size.z / static_cast<float>(BrickCount.z)};
  // Offset is a fraction of the wall plus one brick. Size.y 4, brick height 1 and Offset.y 0.5
  // give 2.5, so the lowest row is centred at -2 + 2.5 = 0.5.
  const Vector3 o = Vector3::Scale(Size + b, Offset);
  for (int x = 0; x < BrickCount.x; ++x)
    for (int y = 0; y < BrickCount.y; ++y)
      for (int z = 0; z < BrickCount.z; ++z) {
        const engine::Template& t = GetTemplate();
        const Vector3 p = Vector3{b.x * static_cast<float>(x) - Size.x / 2, b.y * static_cast<float>(y) - Size.y / 2,
                                  b.z * static_cast<float>(z) - Size.z / 2} +
                          o;
        // The half-brick shift alternates with both height and depth, so joints do not line up
        // between neighbouring rows.
        const int e = (z + y) % 2;
        SceneObject* brick = Utils::SpawnObject(t, transform(), false);
        if (!brick) continue;
        brick->transform()->SetLocalPosition({p.x + static_cast<float>(e) * 0.5f * b.x, p.y, p.z});
        brick->transform()->SetLocalScale(b);
        if (x != 0 || e != 0) continue;
        // A row without the half-brick shift starts and ends with half bricks.
        const Vector3 half{0.5f * b.x, b.y, b.z};
        brick->transform()->SetLocalScale(half);
        brick->transform()->SetLocalPosition({p.x + 0.25f * b.x, p.y, p.z});
        SceneObject* last = Utils::SpawnObject(t, transform(), false);
        if (!last) continue;
        // The closing half brick lies 0.75 of a brick past the last full centre. With Size.x 10, 5
        // bricks and Offset.x 0.5, full centres run from 3 to 9 and the halves sit at 1.5 and
        // 10.5. The row spans 1 to 11, exactly like a shifted row.
        last->transform()->SetLocalPosition(
            {0.75f * b.x + o.x - Size.x / 2 + b.x * static_cast<float>(BrickCount.x - 1), p.y, p.z});
        last->transform()->SetLocalScale(half);
      }
}

void PlacerRoom::PlaceObjects() {
  // Laid out unrotated so the slabs' scales line up with the room's axes.
  const Quaternion rotation = transform()->rotation();
  transform()->SetRotation(Quaternion::identity());
  ClearObjects();
  if (TemplateList.empty()) {
    transform()->SetRotation(rotation);
    return;
  }
  const float t = WallsThickness;
  const float h = t / 2;
  struct Slab {
    Vector3 position;
    Vector3 scale;
  };
  // Order matters: 0 to 3 are walls, 4 the floor and 5 the ceiling, as the visibility choice below
  // expects. Each slab's centre lies half a thickness outside the inner box: Size.x 10 and
  // thickness 1 put a side wall at 5.5, covering 5 to 6. The extra 2 * t closes the corners.
  const Slab slabs[6] = {
      {{0, 0, h + Size.z / 2}, {Size.x + 2 * t, Size.y, t}},  {{h + Size.x / 2, 0, 0}, {t, Size.y, 2 * t + Size.z}},
      {{0, 0, -Size.z / 2 - h}, {Size.x + 2 * t, Size.y, t}}, {{-Size.x / 2 - h, 0, 0}, {t, Size.y, 2 * t + Size.z}},
      {{0, -Size.y / 2 - t / 2, 0}, {Size.x, t, Size.z}},     {{0, Size.y / 2 + t / 2, 0}, {Size.x, t, Size.z}},
  };
  for (int i = 0; i < 6; ++i) {
    SceneObject* wall = Utils::SpawnObject(GetTemplate(), transform(), false);
    if (!wall) continue;
    wall->transform()->SetLocalScale(slabs[i].scale);
    wall->transform()->SetLocalPosition(slabs[i].position);
    const bool visible = i == 5 ? showCeil : (i == 4 ? showFloor : showWalls);
    // A hidden slab is still spawned, sized and placed.
    UtilsRender::SetVisible(wall, visible);
  }
  // The slabs are children, so restoring the turn swings the finished room into place.
  transform()->SetRotation(rotation);
}
