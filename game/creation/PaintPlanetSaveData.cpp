/*
 * Writes a creator drawing as a JSON record and reads it back. ToJson stores the two maps as PNG
 * bytes and the grid as plain number arrays, so density keeps its full precision while the maps
 * are rounded to 8 bits. LoadInto first checks the whole record into local variables, with Reader
 * keeping the first reason for a failure, and changes the canvas only once nothing can be refused
 * any more. The stored mesh is not used for display: the canvas rebuilds its own from the density.
 */
#include "game/creation/PaintPlanetSaveData.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/codec/Json.h"
#include "engine/codec/Png.h"

namespace {

using Ordered = nlohmann::ordered_json;
using engine::codec::Json;
// 257 * 257 = 66049 entries per grid array, padding included, against 256 * 256 = 65536 map
// points.
constexpr int kPoints = (PaintCanvas::kSize + 1) * (PaintCanvas::kSize + 1);
constexpr int kMapPoints = PaintCanvas::kSize * PaintCanvas::kSize;
const engine::codec::PngLimits kRecordPng{PaintCanvas::kSize, PaintCanvas::kSize,
                                          std::uint64_t{PaintCanvas::kSize} * PaintCanvas::kSize};

// Grey 0.5 becomes 127.5, rounded to 128, so it reads back as 128/255.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Ordered EncodeImage(const VoxelImage& image) {
  engine::codec::Image img;
  img.width = static_cast<std::uint32_t>(image.width);
  img.height = static_cast<std::uint32_t>(image.height);
  img.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const glm::vec4 c = image.GetPixel(x, y);
      // PNG rows run from the top down and map rows from the bottom up: map row 0 goes to picture
      // row 255. DecodeImage turns them back the same way.
      std::uint8_t* p = &img.rgba[(static_cast<size_t>(image.height - 1 - y) * img.width + x) * 4];
      p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = Byte(c.a);
    }
  auto png = engine::codec::PngEncode(img, 1);
  return png ? Ordered(png.Value()) : Ordered::array();
}

// Refers to the parsed record and the caller's reason, so it must not outlive them. The reason
// must start empty, as Fail writes only into an empty one: a cause found deeper down, such as a
// missing member, is not overwritten.
struct Reader {
  const Json& json;
  std::string& reason;
  bool Fail(const std::string& why) {
    if (reason.empty()) reason = why;
    return false;
  }
  const Json* Member(const char* name) {
    auto it = json.find(name);
    if (it == json.end()) {
      Fail(std::string("missing ") + name);
      return nullptr;
    }
    return &*it;
  }
  // A length of 0 accepts any size. The valid callback both checks an entry and converts it into
  // v. A failure can leave out partly filled, so use it only after a true result.
  template <class T, class Check>
  bool Array(const char* name, std::vector<T>& out, size_t length, Check valid) {
    const Json* a = Member(name);
    if (!a) return false;
    if (!a->is_array()) return Fail(std::string(name) + " is not an array");
    if (length != 0 && a->size() != length)
      return Fail(std::string(name) + " holds " + std::to_string(a->size()) + " entries, not " + std::to_string(length));
    out.clear();
    out.reserve(a->size());
    for (const Json& e : *a) {
      T v{};
      if (!valid(e, v)) return Fail(std::string("a value of ") + name + " is out of range");
      out.push_back(v);
    }
    return true;
  }
  // 256.0 is accepted as 256. The range test comes before the cast because casting a double that
  // does not fit an int is undefined.
  bool Int(const char* name, int& out) {
    const Json* v = Member(name);
    if (!v) return false;
    if (!v->is_number_integer() && !(v->is_number_float() && std::trunc(v->get<double>()) == v->get<double>()))
      return Fail(std::string(name) + " is not a whole number");
    const double d = v->get<double>();
    if (d < -2147483648.0 || d > 2147483647.0) return Fail(std::string(name) + " is out of range");
    out = static_cast<int>(d);
    return true;
  }
  bool Float(const char* name, float& out) {
    const Json* v = Member(name);
    if (!v) return false;
    if (!v->is_number() || !std::isfinite(v->get<double>())) return Fail(std::string(name) + " is not a finite number");
    out = static_cast<float>(v->get<double>());
    return true;
  }
  bool Vec2(const char* name, float& x, float& y) {
    const Json* v = Member(name);
    if (!v) return false;
    if (!v->is_object() || !v->contains("x") || !v->contains("y") || !(*v)["x"].is_number() || !(*v)["y"].is_number())
      return Fail(std::string(name) + " is not a vector");
    x = static_cast<float>((*v)["x"].get<double>());
    y = static_cast<float>((*v)["y"].get<double>());
    return true;
  }
};

// Takes a number without a fraction within lo..hi, both included: 3.0 passes as 3, 3.5 fails. The
// result is written only on success.
bool WholeIn(const Json& e, int lo, int hi, int& out) {
  if (!e.is_number()) return false;
  const double d = e.get<double>();
  if (!std::isfinite(d) || std::trunc(d) != d || d < lo || d > hi) return false;
  out = static_cast<int>(d);
  return true;
}

bool DecodeImage(const std::vector<std::uint8_t>& bytes, VoxelImage& out, std::string& why) {
  auto decoded = engine::codec::PngDecode(engine::codec::ByteSpan(bytes.data(), bytes.size()), kRecordPng);
  if (!decoded) {
    why = decoded.Error();
    return false;
  }
  const engine::codec::Image& img = decoded.Value();
  // The limits given to the decoder concern larger pictures; this refuses smaller ones too.
  if (img.width != PaintCanvas::kSize || img.height != PaintCanvas::kSize) {
    why = "the picture is not 256 x 256";
    return false;
  }
  out.Resize(PaintCanvas::kSize, PaintCanvas::kSize);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const std::uint8_t* p = &img.rgba[(static_cast<size_t>(out.height - 1 - y) * img.width + x) * 4];
      out.SetPixel(x, y, glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f);
    }
  return true;
}

}  // namespace

// Reads the committed mesh, since the scratch arrays are empty between rebuilds. For the same
// reason vertsCount comes from meshVertices: the canvas's own counter is back at 0 by then.
std::string PaintPlanetSaveData::ToJson(const PaintCanvas& c) {
  Ordered r;
  r["encodedPNG"] = EncodeImage(c.texture);
  r["textureColour"] = EncodeImage(c.planetColour);
  r["objectPoints"] = c.objectPoints;
  r["triangles"] = c.meshTriangles;
  Ordered vertices = Ordered::array(), uvs = Ordered::array();
  for (const glm::vec3& v : c.meshVertices) vertices.push_back({{"x", v.x}, {"y", v.y}, {"z", v.z}});
  for (const glm::vec2& u : c.meshUVs) uvs.push_back({{"x", u.x}, {"y", u.y}});
  r["vertices"] = std::move(vertices);
  r["uvs"] = std::move(uvs);
  r["dimensions"] = {{"x", c.grid.dimensions.x}, {"y", c.grid.dimensions.y}};
  r["offset"] = {{"x", c.grid.offset.x}, {"y", c.grid.offset.y}};
  r["chunkPointsIndex"] = c.grid.chunkPointsIndex;
  r["density"] = c.grid.density;
  Ordered config = Ordered::array(), update = Ordered::array();
  for (std::int8_t k : c.grid.squareConfiguration) config.push_back(static_cast<int>(k));
  for (std::uint8_t u : c.grid.updateConfig) update.push_back(u != 0);
  r["squareConfiguration"] = std::move(config);
  r["updateConfig"] = std::move(update);
  r["squareCorners"] = c.squareCorners;
  r["square"] = {c.square[0], c.square[1], c.square[2], c.square[3]};
  r["vertsCount"] = static_cast<int>(c.meshVertices.size());
  r["sizeY"] = c.grid.sizeY;
  r["isoSurface"] = c.grid.isoSurface;
  r["objectIndex"] = c.objectIndex;
  r["formatVersion"] = kFormatVersion;
  return r.dump();
}

bool PaintPlanetSaveData::LoadInto(const std::string& text, PaintCanvas& canvas, std::string& reason) {
  reason.clear();
  auto parsed = engine::codec::ParseJson(text);
  if (!parsed) {
    reason = "not JSON: " + parsed.Error();
    return false;
  }
  const Json& json = parsed.Value();
  if (!json.is_object()) {
    reason = "not a record";
    return false;
  }
  Reader r{json, reason};
  // Fixed values first: a record of another size or layout is not ours to read.
  int sizeY = 0, squareCorners = 0, objectIndex = 0, vertsCount = 0;
  float isoSurface = 0.0f, dx = 0, dy = 0, ox = 0, oy = 0;
  if (!r.Int("sizeY", sizeY) || !r.Int("squareCorners", squareCorners) || !r.Int("objectIndex", objectIndex) ||
      !r.Int("vertsCount", vertsCount) || !r.Float("isoSurface", isoSurface) || !r.Vec2("dimensions", dx, dy) ||
      !r.Vec2("offset", ox, oy))
    return false;
  // Exact comparison of floats works here, as 256, 128 and 0.5 are held exactly.
  if (sizeY != PaintCanvas::kSize || squareCorners != 4 || objectIndex != 1 || isoSurface != 0.5f ||
      dx != PaintCanvas::kSize || dy != PaintCanvas::kSize || ox != PaintCanvas::kSize / 2 || oy != PaintCanvas::kSize / 2)
    return r.Fail("the grid is not the creator's 256 x 256 layout");
  // A record without a version is accepted; a stated version must lie in 1..kFormatVersion.
  if (json.contains("formatVersion")) {
    int version = 0;
    if (!r.Int("formatVersion", version)) return false;
    if (version < 1 || version > kFormatVersion) return r.Fail("format version " + std::to_string(version) + " is unknown");
  }
  auto byte = [](const Json& e, std::uint8_t& out) {
    int v = 0;
    if (!WholeIn(e, 0, 255, v)) return false;
    out = static_cast<std::uint8_t>(v);
    return true;
  };
  std::vector<std::uint8_t> splatPng, colourPng;
  if (!r.Array("encodedPNG", splatPng, 0, byte)) return false;
  // A missing or null colour map is allowed and becomes grey below.
  const bool hasColour = json.contains("textureColour") && !json["textureColour"].is_null();
  if (hasColour && !r.Array("textureColour", colourPng, 0, byte)) return false;
  std::vector<int> objectPoints, owners, cases;
  std::vector<float> density;
  std::vector<std::uint8_t> update;
  if (!r.Array("objectPoints", objectPoints, kMapPoints, [](const Json& e, int& v) { return WholeIn(e, 0, kPoints - 1, v); }))
    return false;
  // -1 is no owner, 0 an empty cell and 1 the planet, the one object a canvas has.
  if (!r.Array("chunkPointsIndex", owners, kPoints, [](const Json& e, int& v) { return WholeIn(e, -1, 1, v); })) return false;
  // The cases are checked but not kept; all are set to -1 below.
  if (!r.Array("squareConfiguration", cases, kPoints, [](const Json& e, int& v) { return WholeIn(e, -1, 15, v); })) return false;
  if (!r.Array("density", density, kPoints, [](const Json& e, float& v) {
        if (!e.is_number()) return false;
        const double d = e.get<double>();
        // Painted points hold 0..1, unpainted -1; padding points stay 0.
        if (!std::isfinite(d) || d < -1.0 || d > 1.0) return false;
        v = static_cast<float>(d);
        return true;
      }))
    return false;
  if (!r.Array("updateConfig", update, kPoints, [](const Json& e, std::uint8_t& v) {
        if (!e.is_boolean()) return false;
        v = e.get<bool>() ? 1 : 0;
        return true;
      }))
    return false;
  // The stored mesh is only checked for shape: the planet's mesh is rebuilt from the density.
  const Json* tris = r.Member("triangles");
  const Json* verts = r.Member("vertices");
  const Json* uvs = r.Member("uvs");
  if (!tris || !verts || !uvs) return false;
  // A negative vertsCount becomes huge as a size_t and so fails the comparison.
  if (!tris->is_array() || !verts->is_array() || !uvs->is_array() || tris->size() % 3 != 0 || uvs->size() != verts->size() ||
      static_cast<size_t>(vertsCount) != verts->size())
    return r.Fail("the stored mesh does not hold together");
  for (const Json& t : *tris) {
    int v = 0;
    // With no vertices the upper bound is raised to 0, which would let index 0 pass; the second
    // test refuses it.
    if (!WholeIn(t, 0, std::max(vertsCount - 1, 0), v) || vertsCount == 0) return r.Fail("a triangle index is out of range");
  }
  // The map points are exactly the 256 x 256 below the padding, each once.
  std::vector<std::uint8_t> seen(kPoints, 0);
  for (int p : objectPoints) {
    // Index 2590 is x = 10, y = 20, as 10 * 257 + 20. Index 256 is x = 0, y = 256, a padding
    // point, and is refused. With exactly 65536 entries required above and no repeats, every map
    // point must be present.
    const int x = p / (PaintCanvas::kSize + 1), y = p % (PaintCanvas::kSize + 1);
    if (x >= PaintCanvas::kSize || y >= PaintCanvas::kSize || seen[static_cast<size_t>(p)]) return r.Fail("objectPoints is not the map");
    seen[static_cast<size_t>(p)] = 1;
  }
  VoxelImage splat, colour;
  std::string why;
  // The pictures are decoded into locals, so a damaged one still leaves the canvas as it was.
  if (!DecodeImage(splatPng, splat, why)) return r.Fail("encodedPNG: " + why);
  if (hasColour && !DecodeImage(colourPng, colour, why)) return r.Fail("textureColour: " + why);

  // Everything checked: now the canvas.
  if (canvas.objectPoints.empty()) canvas.Initialise();
  canvas.objectPoints = std::move(objectPoints);
  canvas.grid.density = std::move(density);
  for (size_t i = 0; i < static_cast<size_t>(kPoints); ++i) {
    // ResetAfterLoad sets the map points' owners back to -1, so of these values only the padding
    // entries last.
    canvas.grid.chunkPointsIndex[i] = owners[i];
    // Every case recomputed, so the mesh is the density's whatever the record says.
    canvas.grid.squareConfiguration[i] = -1;
    canvas.grid.updateConfig[i] = update[i];
  }
  canvas.texture = std::move(splat);
  if (hasColour) {
    canvas.planetColour = std::move(colour);
  } else {
    // This is the grey that a saved 0.5 decodes to, so a record without colours matches one saved
    // with an untouched colour map.
    canvas.planetColour.Resize(PaintCanvas::kSize, PaintCanvas::kSize);
    std::fill(canvas.planetColour.pixels.begin(), canvas.planetColour.pixels.end(), glm::vec4(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f));
  }
  canvas.grid.Touch();
  // Must follow all the assignments, as it builds the mesh from them; the cases of -1 set above
  // make it compute each map cell anew.
  canvas.ResetAfterLoad();
  return true;
}
