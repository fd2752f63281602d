// Writes every shipped planet's map, colour map, crack texture and shatter pattern as PNG.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/planetgen/PlanetGen.h"

// Exits with 2 when no folder is given, 1 when an image cannot be written and 0 after the last
// planet.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: planetgen OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path out(argv[1]);
  std::filesystem::create_directories(out);
  for (const planetgen::PlanetRecipe& p : planetgen::ShippedPlanets()) {
    const std::string base = (out / p.name).string();
    // The || chain stops at the first image that fails, so the rest of that planet and the planets
    // after it are not made; files already written stay.
    if (!planetgen::WritePng(planetgen::MakeMap(p), base + "_map.png") ||
        !planetgen::WritePng(planetgen::MakeColourMap(p), base + "_colour.png") ||
        !planetgen::WritePng(planetgen::MakeCracks(p), base + "_cracks.png") ||
        !planetgen::WritePng(planetgen::MakeShatter(p), base + "_shatter.png")) {
      std::fprintf(stderr, "planetgen: failed to write %s\n", base.c_str());
      return 1;
    }
  }
  return 0;
}
