#pragma once
// Small helpers of the screens for authored references that may be empty or point at a
// destroyed object: each does nothing then.
#include <string>

#include "engine/runtime/object.h"
#include "engine/runtime/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace view_helpers {

inline void Show(const engine::Ref<engine::SceneObject>& go, bool on) {
  if (engine::SceneObject* g = go.get()) g->SetShown(on);
}

inline void SetInteractable(const engine::Ref<engine::Button>& b, bool on) {
  if (engine::Button* button = b.get()) button->SetInteractable(on);
}

inline void SetLabel(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* label = t.get()) label->SetText(s);
}

// Sets the alpha at once, without a fade.
inline void SetAlpha(engine::Graphic* g, float a) {
  if (g) g->color.a = a;
}

}  // namespace view_helpers
