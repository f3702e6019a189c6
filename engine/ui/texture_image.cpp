/*
 * Emits one quad over the rect in local space, or nothing without a rect transform.
 */
#include "engine/ui/texture_image.h"

#include "engine/runtime/scene_object.h"

namespace engine {

void TextureImage::PopulateMesh(std::vector<UIVertex>& out) const {
  if (const RectTransform* rt = rectTransform()) uimesh::AddQuad(out, rt->rect(), uvRect, vertexColor());
}

}  // namespace engine
