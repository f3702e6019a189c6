#pragma once
// Shared pieces of the fuzz targets: a quiet log, and the one rule every target checks: bad input
// ends in an AssetError (or a refusal with a message), never in a crash, an abort or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"

namespace fuzz {

inline void Quiet() { engine::Log::SetConsoleEnabled(false); }

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace fuzz
