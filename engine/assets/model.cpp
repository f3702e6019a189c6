/*
 * Turns the bytes of a .glb into a flat list of posed nodes with engine meshes and textures.
 * tinygltf parses the container, then a depth-first walk over the scene's nodes mirrors each pose
 * and asks a Reader for the mesh, which in turn pulls the accessors and the base colour image out
 * of the parsed data. A broken reference found on the way throws, so a caller gets a whole model
 * or none. Loaded models and failed paths are remembered in one process-wide cache behind a mutex,
 * which is not held while a file is being read.
 */
#include "engine/assets/model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/assets/asset_error.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

// A linear scan with an exact comparison. Names may repeat in a file, and since nodes are stored
// depth first, the hit is the first one in that order.
int Model::Find(std::string_view name) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

// Counts what is drawn rather than what is stored: a mesh shared by two nodes is added twice.
// Three entries of `triangles` make one triangle.
size_t Model::triangleCount() const {
  size_t n = 0;
  for (const ModelNode& node : nodes)
    if (node.mesh) n += node.mesh->triangles.size() / 3;
  return n;
}

namespace {

// glTF colours are linear; the engine's authored colours are display values (what the hex codes
// say), and the shaders take both the same way.
float ToDisplay(float linear) {
  // Clamping first keeps a negative base out of pow and cuts products above 1 down to 1.
  linear = std::clamp(linear, 0.0f, 1.0f);
  // The sRGB transfer curve: a straight piece near black and a power curve above it. For example,
  // linear 0.5 gives 1.055 * 0.749 - 0.055, about 0.735.
  return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

// The refused file system: a model is one self-contained file, and a reference to another file
// (an external buffer or image) is an error rather than a read of whatever path it names.
bool NoFileExists(const std::string&, void*) { return false; }
std::string NoExpand(const std::string& path, void*) { return path; }
// Returning false makes the load fail, and the text added to `err` becomes the AssetError's
// message in FromBytes, which trims the trailing newline.
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  if (err) *err += "refers to the outside file '" + path + "'; only self-contained .glb files are read\n";
  return false;
}
bool NoWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "writing is not supported\n";
  return false;
}

// Converts the parts of one parsed glTF model into engine objects. It keeps only a reference to
// the tinygltf model, so that model must outlive it. Problems are reported through Fail with a
// JSON-pointer-like place such as "/meshes/0/primitives/1/POSITION".
class Reader {
 public:
  Reader(const tinygltf::Model& gltf, std::string source) : m_gltf(gltf), m_source(std::move(source)) {}

  // Never returns. The checks in this class rely on that: the code after a failed test goes on to
  // index with the value just tested.
  [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
    throw AssetError(m_source, where, problem);
  }

  // The elements of an accessor as floats (normalised integers mapped to 0..1), `width` per element.
  std::vector<float> Floats(int index, int width, const std::string& where) const {
    const tinygltf::Accessor& a = AccessorAt(index, where);
    // The element type must match exactly, because the loop below reads `width` components from
    // each element whatever the accessor says.
    if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != width)
      Fail(where, "expected " + std::to_string(width) + " components per element");
    const unsigned char* base = nullptr;
    size_t stride = 0, elem = 0;
    // Locate compares the count with the buffer's length before `out` is allocated from it.
    Locate(a, where, base, stride, elem);
    std::vector<float> out(a.count * static_cast<size_t>(width));
    for (size_t i = 0; i < a.count; ++i) {
      const unsigned char* p = base + i * stride;
      for (int k = 0; k < width; ++k) {
        float v = 0;
        switch (a.componentType) {
          // memcpy instead of a cast, because an offset taken from the file need not be aligned
          // for a float.
          case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p + 4 * k, 4); break;
          // The full byte range maps to 0..1, so 51 becomes 0.2 and 255 becomes 1.
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = static_cast<float>(p[k]) / 255.0f; break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p + 2 * k, 2);
            v = static_cast<float>(s) / 65535.0f;
            break;
          }
          default: Fail(where, "unsupported component type " + std::to_string(a.componentType));
        }
        // Refuses NaN and infinity here, at the one place all float attributes pass through, so
        // they cannot spread into vertices, colours or bounds.
        if (!std::isfinite(v)) Fail(where, "holds a value that is not a finite number");
        out[i * static_cast<size_t>(width) + static_cast<size_t>(k)] = v;
      }
    }
    return out;
  }

  // Widens 8, 16 and 32 bit indices to uint32_t. The values are still relative to their own
  // primitive and not yet compared with its vertex count; MeshAt does both the check and the
  // shift.
  std::vector<uint32_t> Indices(int index, const std::string& where) const {
    const tinygltf::Accessor& a = AccessorAt(index, where);
    if (a.type != TINYGLTF_TYPE_SCALAR) Fail(where, "indices must be scalars");
    const unsigned char* base = nullptr;
    size_t stride = 0, elem = 0;
    Locate(a, where, base, stride, elem);
    std::vector<uint32_t> out(a.count);
    for (size_t i = 0; i < a.count; ++i) {
      const unsigned char* p = base + i * stride;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[i] = p[0]; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, p, 2);
          out[i] = s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&out[i], p, 4); break;
        default: Fail(where, "unsupported index type " + std::to_string(a.componentType));
      }
    }
    return out;
  }

  // No material or no base colour texture is normal and gives nullptr, while a texture or image
  // index that points nowhere is an error. Each glTF texture is converted once per Reader, so
  // materials that name the same one share a Texture.
  std::shared_ptr<Texture> BaseTexture(int materialIndex) {
    if (materialIndex < 0 || materialIndex >= static_cast<int>(m_gltf.materials.size())) return nullptr;
    const int texIndex =
        m_gltf.materials[static_cast<size_t>(materialIndex)].pbrMetallicRoughness.baseColorTexture.index;
    if (texIndex < 0) return nullptr;
    if (auto it = m_textures.find(texIndex); it != m_textures.end()) return it->second;
    const std::string where = "/textures/" + std::to_string(texIndex);
    if (texIndex >= static_cast<int>(m_gltf.textures.size())) Fail(where, "no such texture");
    const int source = m_gltf.textures[static_cast<size_t>(texIndex)].source;
    if (source < 0 || source >= static_cast<int>(m_gltf.images.size())) Fail(where, "the texture has no image");
    const tinygltf::Image& img = m_gltf.images[static_cast<size_t>(source)];
    // The size test matters as much as the format: the copy below reads width * height * component
    // bytes from the image.
    if (img.width <= 0 || img.height <= 0 || img.bits != 8 || img.component < 3 ||
        img.image.size() <
            static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * static_cast<size_t>(img.component))
      Fail(where, "the image is not 8-bit RGB or RGBA");
    auto tex = std::make_shared<Texture>(img.width, img.height);
    std::vector<Rgba8> px(static_cast<size_t>(img.width) * static_cast<size_t>(img.height));
    // glTF images run top row first; the engine's textures bottom row first.
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        // Row y of the result comes from row height - 1 - y of the image: with a height of 4, row
        // 0 reads row 3. MeshAt flips v to match, so the two must change together.
        const unsigned char* s = &img.image[(static_cast<size_t>(img.height - 1 - y) * static_cast<size_t>(img.width) +
                                             static_cast<size_t>(x)) *
                                            static_cast<size_t>(img.component)];
        px[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)] =
            Rgba8{s[0], s[1], s[2], img.component == 4 ? s[3] : uint8_t{255}};
      }
    tex->SetPixels32(std::move(px));
    tex->Apply();
    // The file's name and the glTF texture index, for example "props/crate.glb#2".
    tex->SetName(m_source + "#" + std::to_string(texIndex));
    m_textures.emplace(texIndex, tex);
    return tex;
  }

  // All triangle primitives of a mesh in one engine mesh.
  std::shared_ptr<Mesh> MeshAt(int index, std::shared_ptr<Texture>& texture) {
    // `texture` is an output: it stays null unless one of the primitives has a base colour
    // texture.
    const std::string where = "/meshes/" + std::to_string(index);
    if (index < 0 || index >= static_cast<int>(m_gltf.meshes.size())) Fail(where, "no such mesh");
    auto mesh = std::make_shared<Mesh>();
    const tinygltf::Mesh& gm = m_gltf.meshes[static_cast<size_t>(index)];
    for (size_t p = 0; p < gm.primitives.size(); ++p) {
      const tinygltf::Primitive& prim = gm.primitives[p];
      const std::string pw = where + "/primitives/" + std::to_string(p);
      // A mode of -1 means none was given, and is read as a triangle list.
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
        Log::Warning("Model '" + m_source + "': " + pw + " is not a triangle list; skipped");
        continue;
      }
      auto attr = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
      };
      // POSITION is the one attribute a primitive must have; its length sets the vertex count that
      // the others are measured against.
      const int posIndex = attr("POSITION");
      if (posIndex < 0) Fail(pw, "has no POSITION");
      const std::vector<float> pos = Floats(posIndex, 3, pw + "/POSITION");
      const size_t count = pos.size() / 3;
      std::vector<float> nrm, col, uv;
      if (int n = attr("NORMAL"); n >= 0) nrm = Floats(n, 3, pw + "/NORMAL");
      if (int c = attr("COLOR_0"); c >= 0) {
        const int width = AccessorAt(c, pw + "/COLOR_0").type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
        col = Floats(c, width, pw + "/COLOR_0");
        // Three-component colours are widened to four with alpha 1, so the vertex loop can step by
        // four in both cases.
        if (width == 3) {
          std::vector<float> rgba(count * 4, 1.0f);
          for (size_t i = 0; i < count && i * 3 + 2 < col.size(); ++i) std::copy_n(&col[i * 3], 3, &rgba[i * 4]);
          col = std::move(rgba);
        }
      }
      if (int t = attr("TEXCOORD_0"); t >= 0) uv = Floats(t, 2, pw + "/TEXCOORD_0");
      // An absent attribute is fine, but one that is present must have an entry for every vertex,
      // as the loop below indexes it by vertex number. Normals hold 3 floats per vertex and uvs 2.
      for (const auto* list : {&nrm, &uv})
        if (!list->empty() && list->size() / (list == &uv ? 2 : 3) != count) Fail(pw, "attributes differ in length");
      if (!col.empty() && col.size() / 4 != count) Fail(pw, "attributes differ in length");

      std::vector<double> factor{1, 1, 1, 1};
      if (prim.material >= 0) {
        if (prim.material >= static_cast<int>(m_gltf.materials.size())) Fail(pw, "names a missing material");
        factor = m_gltf.materials[static_cast<size_t>(prim.material)].pbrMetallicRoughness.baseColorFactor;
        if (factor.size() != 4) factor = {1, 1, 1, 1};
        // The merged mesh carries a single texture, so the first primitive that has one decides;
        // later ones contribute only their colour factor.
        if (!texture) texture = BaseTexture(prim.material);
      }

      // The primitives' vertices are appended to one list, so each primitive's indices are shifted
      // by the number already there. With 4 vertices before it, the triangle 0, 1, 2 is stored as
      // 4, 6, 5 after the corner swap.
      const uint32_t first = static_cast<uint32_t>(mesh->vertices.size());
      for (size_t i = 0; i < count; ++i) {
        // Negating x mirrors the right-handed frame into the left-handed one. Normals get the same
        // treatment, and SetPose does the matching change to node poses.
        mesh->vertices.push_back({-pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]});
        if (!nrm.empty()) mesh->normals.push_back(Vector3{-nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]}.normalized());
        float c[4] = {1, 1, 1, 1};
        if (!col.empty()) std::copy_n(&col[i * 4], 4, c);
        // The factor and the vertex colour are multiplied while both are linear, and only the
        // product is converted. Alpha is not a colour, so it is just clamped.
        mesh->colors.push_back({ToDisplay(c[0] * static_cast<float>(factor[0])),
                                ToDisplay(c[1] * static_cast<float>(factor[1])),
                                ToDisplay(c[2] * static_cast<float>(factor[2])),
                                std::clamp(c[3] * static_cast<float>(factor[3]), 0.0f, 1.0f)});
        // glTF's v runs down from the top of the image; this turns it to run up, matching the
        // flipped rows in BaseTexture.
        if (!uv.empty()) mesh->uv.push_back({uv[i * 2], 1.0f - uv[i * 2 + 1]});
      }
      std::vector<uint32_t> idx;
      if (prim.indices >= 0) {
        idx = Indices(prim.indices, pw + "/indices");
      } else {
        // Without an index list the vertices are taken in order, three to a triangle, so the
        // checks below serve both cases.
        idx.resize(count);
        for (size_t i = 0; i < count; ++i) idx[i] = static_cast<uint32_t>(i);
      }
      if (idx.size() % 3 != 0) Fail(pw, "the index count is not a multiple of three");
      for (size_t i = 0; i < idx.size(); i += 3) {
        // Checked against this primitive's own count before the shift; afterwards a bad index
        // could land on another primitive's vertex and go unnoticed.
        for (size_t k = 0; k < 3; ++k)
          if (idx[i + k] >= count)
            Fail(pw + "/indices",
                 "index " + std::to_string(idx[i + k]) + " is past the " + std::to_string(count) + " vertices");
        // The mirror turns the winding round; swapping two corners turns it back.
        mesh->triangles.insert(mesh->triangles.end(), {first + idx[i], first + idx[i + 2], first + idx[i + 1]});
      }
    }
    // Normals and uvs must cover the whole merged mesh or be dropped. If a primitive of 4 vertices
    // has normals and another of 3 has none, there are 4 normals for 7 vertices and they would no
    // longer line up, so the list is emptied.
    if (mesh->normals.size() != mesh->vertices.size()) mesh->normals.clear();
    if (mesh->uv.size() != mesh->vertices.size()) mesh->uv.clear();
    // Comes after the last primitive, since the bounds depend on the final vertex list.
    mesh->RecalculateBounds();
    return mesh;
  }

 private:
  const tinygltf::Accessor& AccessorAt(int index, const std::string& where) const {
    if (index < 0 || index >= static_cast<int>(m_gltf.accessors.size())) Fail(where, "names a missing accessor");
    return m_gltf.accessors[static_cast<size_t>(index)];
  }

  // Where an accessor's elements start, their stride and size, after checking they lie inside
  // their buffer.
  void Locate(const tinygltf::Accessor& a, const std::string& where, const unsigned char*& base, size_t& stride,
              size_t& elem) const {
    // A sparse accessor patches some elements from a second place, which the plain base-and-stride
    // reading used here cannot express.
    if (a.sparse.isSparse) Fail(where, "sparse accessors are not supported");
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m_gltf.bufferViews.size()))
      Fail(where, "has no buffer view");
    const tinygltf::BufferView& v = m_gltf.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(m_gltf.buffers.size())) Fail(where, "names a missing buffer");
    const std::vector<unsigned char>& data = m_gltf.buffers[static_cast<size_t>(v.buffer)].data;
    const int compSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (compSize <= 0 || comps <= 0) Fail(where, "has an unknown element type");
    elem = static_cast<size_t>(compSize) * static_cast<size_t>(comps);
    // A byteStride of 0 means tightly packed elements; a larger one is used when several
    // attributes are interleaved in one view.
    stride = v.byteStride ? v.byteStride : elem;
    const size_t start = v.byteOffset + a.byteOffset;
    const size_t viewEnd = v.byteOffset + v.byteLength;
    // Handled apart because count - 1 would wrap round for zero. The callers' loops then run no
    // times, so `base` is never read.
    if (a.count == 0) {
      base = data.data();
      return;
    }
    // The end of the last element, which needs only its own size and not a full stride. With start
    // 112, stride 24, 3 elements of 12 bytes: 112 + 48 + 12 = 172, which must not pass the end of
    // the view.
    const size_t need = start + stride * (a.count - 1) + elem;
    if (stride < elem || viewEnd > data.size() || need > viewEnd || need < start)
      Fail(where, "reaches past the end of its buffer");
    base = data.data() + start;
  }

  const tinygltf::Model& m_gltf;
  std::string m_source;
  // Keyed by glTF texture index, not by material or image.
  std::map<int, std::shared_ptr<Texture>> m_textures;
};

// Writes a node's local pose into `out`, mirrored in x. A 16-element matrix takes precedence and
// is split into scale, rotation and position; otherwise each of the three parts that is missing
// keeps ModelNode's default.
void SetPose(ModelNode& out, const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    const std::vector<double>& m = n.matrix;  // column-major
    Vector3 c0{static_cast<float>(m[0]), static_cast<float>(m[1]), static_cast<float>(m[2])};
    Vector3 c1{static_cast<float>(m[4]), static_cast<float>(m[5]), static_cast<float>(m[6])};
    Vector3 c2{static_cast<float>(m[8]), static_cast<float>(m[9]), static_cast<float>(m[10])};
    // The scale of each axis is the length of its column: a third column of (0, 0, 2) gives
    // scale.z = 2 and the axis (0, 0, 1).
    out.scale = {c0.magnitude(), c1.magnitude(), c2.magnitude()};
    // A zero-length column has no direction, so the plain unit axis stands in and the division by
    // zero is avoided.
    Vector3 x = out.scale.x > 0 ? c0 / out.scale.x : Vector3{1, 0, 0};
    Vector3 y = out.scale.y > 0 ? c1 / out.scale.y : Vector3{0, 1, 0};
    Vector3 z = out.scale.z > 0 ? c2 / out.scale.z : Vector3{0, 0, 1};
    // The mirrored frame: negate x of every axis and the x axis itself.
    Vector3 fwd{-z.x, z.y, z.z}, up{-y.x, y.y, y.z};
    (void)x;
    // Two axes are enough to fix the rotation, which is why x is computed but not passed on.
    out.rotation = Quaternion::LookRotation(fwd, up);
    out.position = {-static_cast<float>(m[12]), static_cast<float>(m[13]), static_cast<float>(m[14])};
    return;
  }
  if (n.translation.size() == 3)
    out.position = {-static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                    static_cast<float>(n.translation[2])};
  // Mirroring x keeps turns about x and reverses those about y and z, hence the signs. A quarter
  // turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
  if (n.rotation.size() == 4)
    out.rotation = Quaternion::Normalize({static_cast<float>(n.rotation[0]), -static_cast<float>(n.rotation[1]),
                                          -static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])});
  if (n.scale.size() == 3)
    out.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])};
}

// Both maps use the resolved, normalised path as key and are guarded by `mutex`. In `failed` only
// the presence of a key counts, not its value.
struct Cache {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const Model>> models;
  std::unordered_map<std::string, bool> failed;
};
// A function-local static is built on first use, and the language makes that first call
// thread-safe.
Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

Model Models::FromBytes(std::string_view bytes, std::string_view source) {
  const std::string name(source);
  // The length is tested along with the "glTF" magic, so anything shorter than the 12-byte .glb
  // header is refused before the loader sees it.
  if (bytes.size() < 12 || bytes.substr(0, 4) != "glTF") throw AssetError(name, "", "not a glTF binary (.glb) file");
  tinygltf::TinyGLTF loader;
  // Must be set before loading, since the loader asks these callbacks when a buffer or image names
  // another file.
  loader.SetFsCallbacks({&NoFileExists, &NoExpand, &NoRead, &NoWrite, nullptr});
  tinygltf::Model gltf;
  std::string err, warn;
  const bool ok = loader.LoadBinaryFromMemory(&gltf, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<unsigned int>(bytes.size()), "");
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    throw AssetError(name, "", err.empty() ? "cannot be read as glTF" : err);
  }
  if (!warn.empty()) Log::Warning("Model '" + name + "': " + warn);

  Reader reader(gltf, name);
  Model model;
  model.source = name;
  const int sceneIndex = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
  std::vector<int> roots;
  if (sceneIndex < static_cast<int>(gltf.scenes.size())) {
    roots = gltf.scenes[static_cast<size_t>(sceneIndex)].nodes;
  } else {
    for (size_t i = 0; i < gltf.nodes.size(); ++i) roots.push_back(static_cast<int>(i));
  }
  // Depth first with an explicit stack, so that parents precede children and a cycle (which a
  // malformed file can hold) is an error instead of endless recursion.
  std::vector<bool> seen(gltf.nodes.size(), false);
  // Nodes that use the same glTF mesh share one Mesh and Texture, converted when the first of them
  // is reached.
  std::unordered_map<int, std::pair<std::shared_ptr<Mesh>, std::shared_ptr<Texture>>> meshes;
  std::vector<std::pair<int, int>> stack;  // (gltf node, parent in model)
  // Pushed in reverse so that they are popped in file order: for roots 4 and 7, node 7 goes in
  // first and 4 comes out first. Children are pushed the same way below.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(*it, -1);
  while (!stack.empty()) {
    // A copy, not a reference, because pop_back destroys the entry.
    auto [index, parent] = stack.back();
    stack.pop_back();
    const std::string where = "/nodes/" + std::to_string(index);
    // Has to come before `seen` is indexed; child and root indices come straight from the file.
    if (index < 0 || index >= static_cast<int>(gltf.nodes.size())) reader.Fail(where, "no such node");
    if (seen[static_cast<size_t>(index)])
      reader.Fail(where, "is reached twice (the node tree has a cycle or a shared node)");
    seen[static_cast<size_t>(index)] = true;
    const tinygltf::Node& n = gltf.nodes[static_cast<size_t>(index)];
    ModelNode node;
    // An unnamed node is called after its index in the file, such as "Node3", which may differ
    // from its place in Model::nodes.
    node.name = n.name.empty() ? "Node" + std::to_string(index) : n.name;
    node.parent = parent;
    SetPose(node, n);
    if (n.mesh >= 0) {
      auto found = meshes.find(n.mesh);
      if (found == meshes.end()) {
        std::shared_ptr<Texture> texture;
        std::shared_ptr<Mesh> mesh = reader.MeshAt(n.mesh, texture);
        found = meshes.emplace(n.mesh, std::make_pair(std::move(mesh), std::move(texture))).first;
      }
      node.mesh = found->second.first;
      node.texture = found->second.second;
    }
    // The index the node is about to get, handed to its children as their parent. If A has
    // children B and C, and B has child D, the order is A, B, D, C with parents -1, 0, 1, 0.
    const int self = static_cast<int>(model.nodes.size());
    model.nodes.push_back(std::move(node));
    for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.emplace_back(*c, self);
  }
  if (model.nodes.empty()) throw AssetError(name, "", "holds no nodes");
  return model;
}

// Errors and Model::source carry the path as the caller wrote it, not the resolved one.
Model Models::Load(std::string_view path) {
  const std::string bytes = Assets::ReadText(path);
  return FromBytes(bytes, std::string(path));
}

std::shared_ptr<const Model> Models::Get(std::string_view path) {
  Cache& cache = TheCache();
  // Normalising lets different spellings of a path, such as "a/../b.glb" and "b.glb", share one
  // entry.
  const std::string key = Assets::Resolve(path).lexically_normal().string();
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (auto it = cache.models.find(key); it != cache.models.end()) return it->second;
  }
  // Loaded without the lock, so a slow file does not hold up other threads. Two threads may then
  // read the same file at once; emplace keeps the first result and both return that one. A throw
  // here leaves the cache untouched.
  auto model = std::make_shared<const Model>(Load(path));
  std::lock_guard<std::mutex> lock(cache.mutex);
  return cache.models.emplace(key, std::move(model)).first->second;
}

// Only this method consults and fills the failed list; Get called directly tries the file again.
std::shared_ptr<const Model> Models::TryGet(std::string_view path) {
  Cache& cache = TheCache();
  const std::string key = Assets::Resolve(path).lexically_normal().string();
  {
    // The lock has to be released before Get is called, because Get takes the same non-recursive
    // mutex.
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.failed.count(key)) return nullptr;
  }
  try {
    // Catches every std::exception, not just AssetError, so a failure raised by the standard
    // library also ends in nullptr.
    return Get(path);
  } catch (const std::exception& e) {
    Log::Error(std::string("Model '") + std::string(path) + "' cannot be used: " + e.what());
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.failed[key] = true;
    return nullptr;
  }
}

// Also forgets the failures, so a path that could not be used is tried again. Models still held
// elsewhere live on through their shared_ptr, and a later Get reads a new instance.
void Models::ClearCache() {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.models.clear();
  cache.failed.clear();
}

}  // namespace engine
