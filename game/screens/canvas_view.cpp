/*
 * Switches a panel through two independent means: the shown state of its object, and the alpha and
 * raycast blocking of its fade group. OnCreate finds the group that the other operations share;
 * without one they still switch the object where they do so at all, and skip the rest.
 */
#include "game/screens/canvas_view.h"

#include "engine/runtime/scene_object.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/ui_tweens.h"

using engine::FadeGroup;

void CanvasView::OnCreate() { canvas = Get<FadeGroup>(); }

void CanvasView::EnableCanvas() {
  sceneObject()->SetShown(true);
  FadeGroup* group = canvas.get();
  if (!group) return;
  engine::Ref<FadeGroup> ref = group;
  // The panel can be destroyed during the fade, so the callback holds a Ref to the group.
  engine::FadeTo(group, 1.0f, timeAnimate).OnComplete([ref] {
    if (FadeGroup* g = ref.get()) g->blocksRaycasts = true;
  });
}

void CanvasView::EnableCanvasWithoutAnimations() {
  sceneObject()->SetShown(true);
  if (FadeGroup* group = canvas.get()) {
    group->alpha = 1.0f;
    group->blocksRaycasts = true;
  }
}

void CanvasView::DisableCanvas() {
  FadeGroup* group = canvas.get();
  if (!group) return;
  group->blocksRaycasts = false;
  if (group->alpha != 0.0f) engine::FadeTo(group, 0.0f, timeAnimate);
}

void CanvasView::DisableCanvasWithOutAnimation() {
  // Finds the group itself, so the call also works before OnCreate has run.
  if (!canvas) canvas = Get<FadeGroup>();
  sceneObject()->SetShown(false);
  if (FadeGroup* group = canvas.get()) {
    group->blocksRaycasts = false;
    group->alpha = 0.0f;
  }
}

void CanvasView::EnableRaycasts() {
  sceneObject()->SetShown(true);
  if (FadeGroup* group = canvas.get()) group->blocksRaycasts = true;
}

void CanvasView::DisableRaycasts() {
  sceneObject()->SetShown(false);
  if (FadeGroup* group = canvas.get()) group->blocksRaycasts = false;
}
