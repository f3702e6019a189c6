#pragma once
// The renderer and material helpers are members of Utils (utils.h); this name stays for callers
// that were written against it.
#include "game/components/utils.h"

using UtilsRender = Utils;
