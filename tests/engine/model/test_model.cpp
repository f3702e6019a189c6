// glTF binaries: the shipped models, malformed and missing files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_error.h"
#include "engine/assets/assets.h"
#include "engine/assets/model.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "tests/test_out.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetError;
using engine::Model;
using engine::Models;

// Binary mode keeps the bytes untranslated. A file that cannot be opened gives an empty string
// rather than an error.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits a .glb into its JSON and its binary chunk, and joins them back.
struct Glb {
  nlohmann::json json;
  std::string bin;

  // Expects a well-formed file with both chunks, as no length is checked. The header takes 12
  // bytes and each chunk starts with 8 more, its length first, so the JSON begins at 20. With 400
  // bytes of JSON, the binary length is read at 420 and its data starts at 428.
  static Glb Parse(const std::string& bytes) {
    uint32_t jsonLen = 0;
    std::memcpy(&jsonLen, bytes.data() + 12, 4);
    Glb g;
    g.json = nlohmann::json::parse(bytes.substr(20, jsonLen));
    uint32_t binLen = 0;
    std::memcpy(&binLen, bytes.data() + 20 + jsonLen, 4);
    g.bin = bytes.substr(28 + jsonLen, binLen);
    return g;
  }
  // Lengths are worked out afresh because an edited JSON rarely keeps its size. The JSON is padded
  // with spaces to a multiple of 4, as the format asks: a dump of 401 bytes becomes 404, and with
  // 100 binary bytes the total is 12 + 8 + 404 + 8 + 100 = 532.
  std::string Bytes() const {
    std::string js = json.dump();
    while (js.size() % 4) js += ' ';
    // Copies the value in the host's byte order, which matches the format's little-endian fields
    // on a little-endian machine.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    const uint32_t total = static_cast<uint32_t>(12 + 8 + js.size() + 8 + bin.size());
    return u32(0x46546C67) + u32(2) + u32(total) + u32(static_cast<uint32_t>(js.size())) + u32(0x4E4F534A) + js +
           u32(static_cast<uint32_t>(bin.size())) + u32(0x004E4942) + bin;
  }
};

fs::path ModelsFolder() { return engine::Assets::Root() / "models"; }

const char* const kCarNodes[] = {"Body",     "HeadLights", "TailLights", "Wheel_FL", "Wheel_FR", "Wheel_RL",
                                 "Wheel_RR", "Rim_FL",     "Rim_FR",     "Rim_RL",   "Rim_RR"};

TEST(Models, EveryShippedModelLoadsWithNormalsAndColours) {
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(ModelsFolder())) {
    if (e.path().extension() != ".glb") continue;
    ++files;
    SCOPED_TRACE(e.path().string());
    const Model m = Models::Load(e.path().string());
    ASSERT_FALSE(m.nodes.empty());
    EXPECT_EQ(m.nodes.front().parent, -1);
    int meshes = 0;
    for (size_t i = 0; i < m.nodes.size(); ++i) {
      const engine::ModelNode& n = m.nodes[i];
      // A root's -1 passes for index 0 as well. This order lets a loader's user build the
      // hierarchy in one forward pass, each parent existing before its children.
      EXPECT_LT(n.parent, static_cast<int>(i)) << "parents come first";
      if (!n.mesh) continue;
      ++meshes;
      EXPECT_FALSE(n.mesh->triangles.empty()) << n.name;
      EXPECT_EQ(n.mesh->normals.size(), n.mesh->vertices.size()) << n.name;
      EXPECT_EQ(n.mesh->colors.size(), n.mesh->vertices.size()) << n.name;
    }
    EXPECT_GT(meshes, 0);
  }
  // Without a minimum, an empty folder would pass, since the loop above would check nothing.
  EXPECT_GE(files, 15);
}

TEST(Models, CarsHaveTheBoundNodesAndStayUnderTheirBudget) {
  for (const char* car : {"car_rookie", "car_scout", "car_ranger", "car_raptor", "car_summit"}) {
    SCOPED_TRACE(car);
    const Model m = Models::Load(std::string("models/cars/") + car + ".glb");
    for (const char* name : kCarNodes) EXPECT_GE(m.Find(name), 0) << name;
    EXPECT_LT(m.triangleCount(), 3000u);
    // Each rim hangs under its own wheel, so it spins and steers with it.
    for (const char* w : {"FL", "FR", "RL", "RR"})
      EXPECT_EQ(m.nodes[static_cast<size_t>(m.Find(std::string("Rim_") + w))].parent,
                m.Find(std::string("Wheel_") + w));
  }
}

// The file is mirrored into the engine's frame: the front wheels ahead (+z), the left ones at
// -x, and every face's (b - a) x (c - a) pointing out of the body.
TEST(Models, LoadingKeepsLeftRightAndTheOutsideOut) {
  const Model m = Models::Load("models/cars/car_rookie.glb");
  const auto& fl = m.nodes[static_cast<size_t>(m.Find("Wheel_FL"))];
  EXPECT_LT(fl.position.x, 0.0f);
  EXPECT_GT(fl.position.z, 0.0f);
  const auto& head = *m.nodes[static_cast<size_t>(m.Find("HeadLights"))].mesh;
  // Checks the mesh's own vertices, where the wheel above checks a node position, so a load that
  // mirrored only one of the two would show.
  EXPECT_GT(head.bounds().center.z, 1.5f);
  const engine::Mesh& body = *m.nodes[static_cast<size_t>(m.Find("Body"))].mesh;
  int agree = 0, total = 0;
  for (size_t t = 0; t + 2 < body.triangles.size(); t += 3) {
    const engine::Vector3 a = body.vertices[body.triangles[t]], b = body.vertices[body.triangles[t + 1]],
                          c = body.vertices[body.triangles[t + 2]];
    // Mirroring one axis reverses the winding, so triangles whose corner order was not swapped to
    // match would face against their normals. Only the sign of the dot product counts, so nothing
    // is normalized; a face without area gives 0 and counts as disagreeing.
    const engine::Vector3 face = engine::Vector3::Cross(b - a, c - a);
    const engine::Vector3 n = body.normals[body.triangles[t]];
    agree += engine::Vector3::Dot(face, n) > 0 ? 1 : 0;
    ++total;
  }
  EXPECT_EQ(agree, total);
}

struct BadCase {
  const char* name;
  // A plain function pointer, so each edit captures nothing and works only on the file it is
  // handed.
  void (*spoil)(Glb&);
  const char* fragment;  // in the error's problem or position
};

TEST(Models, MalformedFilesAreErrorsNamingTheFile) {
  const std::string good = ReadBytes(ModelsFolder() / "props" / "cone.glb");
  const BadCase cases[] = {
      {"accessor past its buffer", [](Glb& g) { g.json["accessors"][0]["count"] = 1000000; }, "past the end"},
      {"index past the vertices",
       [](Glb& g) {
         // The index accessor of the first primitive reads the position data instead: large values.
         auto& prim = g.json["meshes"][0]["primitives"][0];
         // 5125 is glTF's unsigned int. Float bits read that way are huge: 1.0f becomes
         // 1065353216, far beyond any vertex count here. The count of 3 below keeps the read to a
         // single triangle, so it is the index check that has to fail and not the accessor's
         // length.
         g.json["accessors"][prim["indices"].get<int>()]["componentType"] = 5125;
         g.json["accessors"][prim["indices"].get<int>()]["bufferView"] = 0;
         g.json["accessors"][prim["indices"].get<int>()]["count"] = 3;
       },
       "past the"},
      {"node cycle", [](Glb& g) { g.json["nodes"][1]["children"] = {0}; }, "reached twice"},
      {"mesh index out of range", [](Glb& g) { g.json["nodes"][1]["mesh"] = 99; }, ""},
      {"outside buffer file", [](Glb& g) { g.json["buffers"][0]["uri"] = "../../secret.bin"; }, ""},
      {"no positions", [](Glb& g) { g.json["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); }, ""},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Parsed anew for each case, so one case's damage does not carry over into the next.
    Glb g = Glb::Parse(good);
    c.spoil(g);
    try {
      Models::FromBytes(g.Bytes(), "props/spoiled.glb");
      ADD_FAILURE() << "no error";
    } catch (const AssetError& e) {
      EXPECT_EQ(e.file(), "props/spoiled.glb");
      // The fragment may stand in either part of the error, so both are joined before the search.
      EXPECT_NE((e.position() + " " + e.problem()).find(c.fragment), std::string::npos) << e.what();
    }
  }
  // No bytes at all, JSON without the binary header, a cut 20 bytes into the JSON chunk, and a cut
  // at half the file. The size printed on failure tells which one it was.
  for (const std::string& bytes :
       {std::string(), std::string("{\"asset\":{}}"), good.substr(0, 40), good.substr(0, good.size() / 2)}) {
    EXPECT_THROW(Models::FromBytes(bytes, "props/cut.glb"), AssetError) << bytes.size();
  }
}

TEST(Models, TryGetLogsOnceAndGivesNothingForAMissingOrBrokenFile) {
  // Results are remembered between calls, so an entry left by an earlier test could hide a log
  // line expected here.
  Models::ClearCache();
  const fs::path dir = test_out::FreshFolder("models");
  const fs::path broken = dir / "broken.glb";
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // first read.
  std::ofstream(broken, std::ios::binary) << "glTF but not really";
  engine::LogCapture log;
  EXPECT_EQ(Models::TryGet("models/none/such.glb"), nullptr);
  EXPECT_EQ(Models::TryGet(broken.string()), nullptr);
  EXPECT_EQ(Models::TryGet(broken.string()), nullptr);
  // Three failed calls but two errors: one for the missing file and one for the broken file, whose
  // second request stays silent.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.ContainsFragment("Model 'models/none/such.glb' cannot be used"));
  EXPECT_TRUE(log.ContainsFragment("broken.glb"));
  // A good one is read once and shared.
  auto a = Models::TryGet("models/props/cone.glb");
  auto b = Models::TryGet("models/props/cone.glb");
  // Two null results would also compare equal, so this has to hold before the comparison below
  // means anything.
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
}

}  // namespace
