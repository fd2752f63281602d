// Writes one hull sprite per ship data file, named by its "shipSprite", drawn from its outline,
// muzzles, engines and "hull" colours, so what collides is exactly what is drawn; a file with
// "turrets" also gets its turret's sprite, drawn from the turret's outline in the hull's colours.
//   shipgen <ship data folder> <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/codec/Json.h"
#include "game/ai/HullSprite.h"
#include "tools/shipgen/HullPainter.h"

namespace {

// A missing key gives an empty list and malformed pairs are dropped, so the caller decides what is
// too few: outlines need three points, while muzzles and engines may be empty.
std::vector<glm::vec2> Points(const engine::codec::Json& j, const char* key) {
  std::vector<glm::vec2> out;
  if (!j.contains(key)) return out;
  for (const auto& p : j[key])
    if (p.is_array() && p.size() == 2) out.emplace_back(p[0].get<float>(), p[1].get<float>());
  return out;
}

// Falls back as a whole, never per channel: an array of two numbers gives the fallback, and a
// fourth number is ignored.
glm::vec3 Colour(const engine::codec::Json& j, const char* key, glm::vec3 fallback) {
  if (!j.contains(key) || !j[key].is_array() || j[key].size() < 3) return fallback;
  return {j[key][0].get<float>(), j[key][1].get<float>(), j[key][2].get<float>()};
}

// Ships and turrets both pass through here, so they share one scale in pixels per ship unit.
bool WriteSprite(const std::filesystem::path& out, const std::string& name, const shipgen::HullStyle& s) {
  auto png = engine::codec::PngEncode(shipgen::PaintHull(s, kHullPixelsPerUnit), 9);
  if (!png.IsOk()) {
    std::fprintf(stderr, "shipgen: %s: cannot encode\n", name.c_str());
    return false;
  }
  std::ofstream(out / (name + ".png"), std::ios::binary)
      .write(reinterpret_cast<const char*>(png.Value().data()), static_cast<std::streamsize>(png.Value().size()));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: shipgen <ship data folder> <output folder>\n");
    return 2;
  }
  const std::filesystem::path in = argv[1], out = argv[2];
  std::filesystem::create_directories(out);
  int made = 0;
  for (const auto& entry : std::filesystem::directory_iterator(in)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream f(entry.path());
    std::stringstream text;
    text << f.rdbuf();
    auto parsed = engine::codec::ParseJson(text.str());
    if (!parsed) {
      std::fprintf(stderr, "shipgen: %s: %s\n", entry.path().c_str(), parsed.Error().c_str());
      return 1;
    }
    const engine::codec::Json& j = parsed.Value();
    const std::string name = j.value("shipSprite", std::string());
    // A file without a sprite name is skipped whole, its turret included.
    if (name.empty()) continue;
    shipgen::HullStyle s;
    s.outline = Points(j, "polygonPoints");
    // Fewer than three points enclose no area, so the run ends with status 1, leaving the sprites
    // already written.
    if (s.outline.size() < 3) {
      std::fprintf(stderr, "shipgen: %s: no outline\n", entry.path().c_str());
      return 1;
    }
    s.muzzles = Points(j, "shootPoints");
    s.engines = Points(j, "trailPoints");
    // A missing hull object becomes an empty one, so each Colour call returns the default already
    // in s.
    const engine::codec::Json hull = j.value("hull", engine::codec::Json::object());
    s.base = Colour(hull, "base", s.base);
    s.trim = Colour(hull, "trim", s.trim);
    s.glow = Colour(hull, "glow", s.glow);
    if (hull.contains("cockpit")) s.cockpit = {hull["cockpit"][0].get<float>(), hull["cockpit"][1].get<float>()};
    if (!WriteSprite(out, name, s)) return 1;
    ++made;
    const engine::codec::Json turrets = j.value("turrets", engine::codec::Json::object());
    // The is_object test comes first because value() with a key works on objects only; other kinds
    // count as having no turret.
    const std::string turretName = turrets.is_object() ? turrets.value("sprite", std::string()) : std::string();
    if (turretName.empty()) continue;
    // The copy carries over base, trim and glow. Outline, muzzles, engines and cockpit belong to
    // the hull and must each be replaced, or the ship's engine glow would be painted onto the
    // turret.
    shipgen::HullStyle t = s;
    t.outline = Points(turrets, "outline");
    if (t.outline.size() < 3) {
      std::fprintf(stderr, "shipgen: %s: turret without an outline\n", entry.path().c_str());
      return 1;
    }
    t.muzzles = Points(turrets, "muzzles");
    t.engines.clear();
    t.cockpit = glm::vec2(0.0f);  // the sighting dome on the pivot
    if (!WriteSprite(out, turretName, t)) return 1;
    ++made;
  }
  std::printf("shipgen: %d hulls\n", made);
  return 0;
}
