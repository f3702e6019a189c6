/*
 * Fills grids with props in three shapes: a box, a pyramid whose levels shrink by one in x and z,
 * and stacks whose layers change scale and turn with height. Each build clears the old children,
 * takes centred positions from GridLayout and spawns the props under the placer. Templates are
 * picked by a counter local to the build.
 */
#include "game/components/utils.h"
#include "game/placers/grid_layout.h"
#include "game/placers/placer_cube.h"
#include "game/placers/placer_pyramid.h"
#include "game/placers/placer_stacks.h"
#include "game/placers/random_placer.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

Vector3 Jitter(const Vector3& mod) {
  const float x = Utils::RandomMod(mod.x);
  const float y = Utils::RandomMod(mod.y);
  const float z = Utils::RandomMod(mod.z);
  return {x, y, z};
}

}  // namespace

void PlacerCube::PlaceObjects() {
  ClearObjects();
  if (TemplateList.empty() || Size.x <= 0) return;
  const GridLayout grid(Margins, Size);
  int n = 0;
  for (int x = 0; x < Size.x; ++x)
    for (int y = 0; y < Size.y; ++y)
      for (int z = 0; z < Size.z; ++z) {
        // The first prop of a build takes entry 1: the cube's own sequential order.
        const engine::Template& t = PickTemplate(n + 1);
        Vector3 p = grid.Base(x, y, z) + grid.Lift(Offset, Vector3::Scale(t.localScale, ObjScale));
        if (z % 2 == 1) p += AlternatingOffset;
        // The first prop is already shifted by one full ConstantOffset, the second by two.
        p += ConstantOffset * static_cast<float>(n + 1);
        // Counted before the spawn is checked, so a failed spawn leaves a gap and later props keep
        // their places.
        ++n;
        SceneObject* go = Utils::SpawnObject(t, transform(), false);
        if (!go) continue;
        engine::Transform* tr = go->transform();
        tr->SetLocalPosition(p);
        tr->SetLocalScale(Vector3::Scale(tr->localScale(), ObjScale));
        // Added to the world position, so the jitter follows the world axes even when the placer
        // is turned.
        tr->SetPosition(tr->position() + Jitter(MarginsMod));
        if (auto* rp = go->Get<RandomPlacer>()) rp->Randomize();
      }
}

void PlacerPyramid::PlaceObjects() {
  ClearObjects();
  if (TemplateList.empty() || Size.y <= 0) return;
  int n = 0;
  for (int a = 0; a < Size.y; ++a) {
    // Size (4, 3, 3) gives levels of 4×3, 3×2 and 2×1. The y count stays whole, so all levels
    // share one vertical centring.
    const Vector3Int level{Size.x - a, Size.y, Size.z - a};
    if (level.x <= 0) continue;
    const GridLayout grid(Margins, level);
    for (int x = 0; x < level.x; ++x)
      for (int z = 0; z < level.z; ++z) {
        const engine::Template& t = PickTemplate(n++);
        SceneObject* go = Utils::SpawnObject(t, transform(), false);
        if (!go) continue;
        go->transform()->SetLocalPosition(grid.Base(x, a, z) + grid.Lift(Offset, t.localScale));
      }
  }
}

void PlacerStacks::PlaceObjects() {
  ClearObjects();
  if (TemplateList.empty() || Size.x <= 0) return;
  const GridLayout grid(Margins, Size);
  int n = 0;
  for (int x = 0; x < Size.x; ++x)
    for (int y = 0; y < Size.y; ++y)
      for (int z = 0; z < Size.z; ++z) {
        const engine::Template& t = PickTemplate(n++);
        SceneObject* go = Utils::SpawnObject(t, transform(), false);
        if (!go) continue;
        engine::Transform* tr = go->transform();
        tr->SetLocalPosition(grid.Base(x, y, z) + grid.Lift(Offset, t.localScale));
        tr->SetPosition(tr->position() + Jitter(MarginsMod));
        const float layer = static_cast<float>(y);
        // Layer 0 keeps the template's scale and rotation; layer 2 gets twice each change.
        tr->SetLocalScale(tr->localScale() + ScaleYChange * layer);
        tr->Rotate(RotYChange * layer, engine::Space::Self);
      }
}
