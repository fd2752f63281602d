// The saved-planet slot decoder, as a damaged or edited store hands it over: Base64, gzip, JSON,
// the record's checks. Whatever it accepts is a drawing every later stroke and draw can trust
// (finite densities in range, known cases, mesh indices inside the mesh), and saving that
// drawing again reads back as the same drawing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "game/creation/PaintPlanetSaveData.h"
#include "game/settings/SaveGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The stored slot text first; the raw bytes as a record's JSON too, so the checks get inputs
  // that are not all rejected at the Base64 step.
  for (int form = 0; form < 2; ++form) {
    std::string record;
    if (form == 0) {
      auto unzipped = SaveGame::Unzip(text, SaveGame::kMaxRecordBytes);
      if (!unzipped) continue;
      record = std::move(unzipped.Value());
    } else {
      record = text;
    }
    static PaintCanvas canvas;
    if (canvas.objectPoints.empty()) canvas.Initialise();
    std::string reason;
    if (!PaintPlanetSaveData::LoadInto(record, canvas, reason)) {
      VC_FUZZ_CHECK(!reason.empty());
      continue;
    }
    for (float d : canvas.grid.density) VC_FUZZ_CHECK(std::isfinite(d) && d >= -1.0f && d <= 1.0f);
    for (int k : canvas.grid.squareConfiguration) VC_FUZZ_CHECK(k >= -1 && k <= 15);
    for (int t : canvas.meshTriangles) VC_FUZZ_CHECK(t >= 0 && static_cast<std::size_t>(t) < canvas.meshVertices.size());
    VC_FUZZ_CHECK(canvas.texture.width == PaintCanvas::kSize && canvas.planetColour.height == PaintCanvas::kSize);
    PaintCanvas again;
    again.Initialise();
    VC_FUZZ_CHECK(PaintPlanetSaveData::LoadInto(PaintPlanetSaveData::ToJson(canvas), again, reason));
    VC_FUZZ_CHECK(again.grid.density == canvas.grid.density);
    VC_FUZZ_CHECK(again.meshVertices == canvas.meshVertices);
  }
  return 0;
}
