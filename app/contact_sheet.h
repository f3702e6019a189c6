#pragma once
// The contact sheet: the game played by the built-in driver over the first levels, in portrait
// and in landscape, with every screenshot of the session (menu, shop, a drive moment and the
// result screen of each level) and the screen tour's pause panel and lose screen of the same
// levels laid out on one PNG: one row per level and orientation.
#include <string>

namespace contact_sheet {

// Writes the sheet to `file` (the single screenshots go to a folder beside it). Returns the
// process's exit code: 0 when the sheet was written.
int Write(const std::string& file, int levels);

}  // namespace contact_sheet
