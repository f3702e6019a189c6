#include "app/contact_sheet.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/color.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/render/render_device.h"
#include "game/session/session.h"

namespace contact_sheet {

namespace fs = std::filesystem;

namespace {

constexpr int kShrink = 3;  // each picture at a third of its size
constexpr int kGap = 8;     // pixels between pictures
// The columns of the sheet: the session's pictures, then the screen tour's of the same level.
const char* const kKinds[] = {"menu", "shop", "drive", "result", "pause", "lose"};
const char* const kTourKinds[] = {"pause", "lose"};

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;  // top row first
};

// Asking stb for four channels makes the buffer w * h * 4 bytes whatever the file holds. A file
// that cannot be decoded gives a 0 by 0 picture, which the layout passes over like a missing one.
Picture Read(const fs::path& file) {
  Picture p;
  int n = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &p.w, &p.h, &n, 4);
  if (!data) return {};
  p.rgba.assign(data, data + static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4);
  stbi_image_free(data);
  return p;
}

}  // namespace

int Write(const std::string& file, int levels) {
  const fs::path out = fs::absolute(file);
  const fs::path shots = out.parent_path() / (out.stem().string() + "_shots");
  std::error_code ec;
  fs::remove_all(shots, ec);
  struct Row {
    std::string label;
    std::vector<Picture> pictures;
  };
  std::vector<Row> rows;
  for (const auto& [name, w, h] : {std::tuple{"portrait", 720, 1280}, std::tuple{"landscape", 1280, 720}}) {
    const fs::path folder = shots / name;
    fs::create_directories(folder, ec);
    engine::Preferences::UseFile((folder / "prefs.sqlite3").string());
    session::SessionOptions o;
    o.autoplay = true;
    o.levels = levels;
    o.width = w;
    o.height = h;
    o.screenshots = folder.string();
    o.levelsFolder = engine::Assets::Root() / "levels";
    const session::SessionReport report = session::RunSession(o, std::cout);
    if (report.exitCode != 0) {
      engine::Log::Error("contact sheet: the " + std::string(name) + " session failed: " + report.failure);
      return report.exitCode;
    }
    // The session names its pictures NN_scene_kind.png, NN counting levels from 1.
    std::map<std::string, std::map<std::string, fs::path>> byLevel;
    for (const std::string& shot : report.screenshots) {
      const std::string stem = fs::path(shot).stem().string();
      const size_t first = stem.find('_'), last = stem.rfind('_');
      if (first == std::string::npos || last == first) continue;
      byLevel[stem.substr(0, first)][stem.substr(last + 1)] = shot;
    }
    // The built-in driver neither pauses nor loses on purpose: the screen tour stages those
    // screens on each level the session played.
    for (int i = 0; i < levels; ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "%02d", i + 1);
      const std::string level = number;
      const fs::path tourFolder = folder / ("tour_" + level);
      const session::SessionReport tour = session::RunScreenTour(tourFolder.string(), o.levelsFolder, w, h, i);
      if (tour.exitCode != 0)
        engine::Log::Warning("contact sheet: the " + std::string(name) + " screen tour of level " + level +
                             " stopped: " + tour.failure);
      for (const char* kind : kTourKinds) {
        const fs::path shot = tourFolder / ("session_" + std::string(kind) + ".png");
        if (fs::is_regular_file(shot, ec)) byLevel[level][kind] = shot;
      }
      // The driver skips the garage on levels that guide an upgrade; the tour's garage fills in.
      const fs::path garage = tourFolder / "session_garage.png";
      if (!byLevel[level].count("shop") && fs::is_regular_file(garage, ec)) byLevel[level]["shop"] = garage;
    }
    for (const auto& [level, kinds] : byLevel) {
      Row row{std::string(name) + " " + level, {}};
      for (const char* kind : kKinds) {
        auto it = kinds.find(kind);
        row.pictures.push_back(it == kinds.end() ? Picture{} : Read(it->second));
        if (row.pictures.back().rgba.empty())
          engine::Log::Warning("contact sheet: no " + std::string(kind) + " picture of " + row.label);
      }
      rows.push_back(std::move(row));
    }
  }
  // Every cell of a row as large as its largest shrunken picture, so that the columns line up
  // and a missing picture leaves an empty cell in its place; rows stacked.
  int sheetW = 0, sheetH = kGap;
  std::vector<int> rowH, cellW;
  for (const Row& r : rows) {
    int wmax = 0, hmax = 0;
    for (const Picture& p : r.pictures) {
      wmax = std::max(wmax, p.w / kShrink);
      hmax = std::max(hmax, p.h / kShrink);
    }
    sheetW = std::max(sheetW, kGap + static_cast<int>(r.pictures.size()) * (wmax + kGap));
    cellW.push_back(wmax);
    rowH.push_back(hmax);
    sheetH += hmax + kGap;
  }
  if (rows.empty() || sheetW <= kGap) {
    engine::Log::Error("contact sheet: the sessions took no pictures");
    return 1;
  }
  std::vector<engine::Rgba8> sheet(static_cast<size_t>(sheetW) * static_cast<size_t>(sheetH),
                                   engine::Rgba8{24, 28, 44, 255});
  int top = kGap;
  for (size_t ri = 0; ri < rows.size(); ++ri) {
    int left = kGap;
    for (const Picture& p : rows[ri].pictures) {
      const int w = p.w / kShrink, h = p.h / kShrink;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // A box filter over the shrunken pixel's source square.
          int acc[4] = {0, 0, 0, 0};
          for (int sy = 0; sy < kShrink; ++sy)
            for (int sx = 0; sx < kShrink; ++sx) {
              const unsigned char* s = &p.rgba[(static_cast<size_t>(y * kShrink + sy) * static_cast<size_t>(p.w) +
                                                static_cast<size_t>(x * kShrink + sx)) *
                                               4];
              for (int k = 0; k < 4; ++k) acc[k] += s[k];
            }
          const int n = kShrink * kShrink;
          const int sheetRow = sheetH - 1 - (top + y);  // the sheet is written bottom row first
          sheet[static_cast<size_t>(sheetRow) * static_cast<size_t>(sheetW) + static_cast<size_t>(left + x)] =
              engine::Rgba8{static_cast<uint8_t>(acc[0] / n), static_cast<uint8_t>(acc[1] / n),
                            static_cast<uint8_t>(acc[2] / n), 255};
        }
      left += cellW[ri] + kGap;
    }
    top += rowH[ri] + kGap;
  }
  if (!engine::WritePng(out.string(), sheetW, sheetH, sheet)) {
    engine::Log::Error("contact sheet: cannot write " + out.string());
    return 1;
  }
  std::printf("wrote %s (%zu rows: %s)\n", out.string().c_str(), rows.size(), "menu, shop, drive, result, pause, lose");
  return 0;
}

}  // namespace contact_sheet
