#pragma once
// Tween shortcuts on UI elements. Each tween targets its element, so it dies silently with it
// and Tweens::Kill(element) stops it. A null element gives an empty handle.
#include <string>

#include "engine/core/color.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"

namespace engine {

class FadeGroup;
class Graphic;
class Image;
class Text;

// Alpha of the element's colour (images, labels) or of the group, 0..1.
Tween FadeTo(Graphic* g, float to, float duration);
Tween FadeTo(FadeGroup* g, float to, float duration);
Tween DoColor(Graphic* g, const Color& to, float duration);
Tween FillTo(Image* image, float to, float duration);
// Reveals `to` over the label's current text (see Tweens::ToText).
Tween RevealText(Text* label, std::string to, float duration, bool richText = true,
                 ScrambleMode scramble = ScrambleMode::None, std::string scrambleChars = {});

}  // namespace engine
