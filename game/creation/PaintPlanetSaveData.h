#pragma once
// A saved drawing: the whole state of a PaintCanvas as the JSON record the slots keep (members
// by name, "formatVersion" last so later versions can migrate), written from a canvas and read
// back with every member checked before anything of the canvas is touched.
#include <cstdint>
#include <string>
#include <vector>

#include "game/creation/PaintCanvas.h"

struct PaintPlanetSaveData {
  static constexpr int kFormatVersion = 1;
  // A record is a few megabytes of JSON; anything far larger is not one of ours.
  static constexpr std::size_t kMaxRecordBytes = std::size_t{32} << 20;

  // Writes the canvas as the record's JSON text.
  static std::string ToJson(const PaintCanvas& canvas);
  // Reads a record into the canvas: false with the reason, and the canvas untouched, unless
  // every member is present, of its type and size and in its range. The mesh is rebuilt from
  // the density rather than taken from the record.
  static bool LoadInto(const std::string& json, PaintCanvas& canvas, std::string& reason);
};
