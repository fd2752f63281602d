// Writes a small starting corpus for each fuzz target: a few valid inputs of every kind,
// so the fuzzers begin past the headers instead of guessing magic numbers.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "VorbisEncode.h"
#include "engine/audio/WavFile.h"
#include "engine/codec/Base64.h"
#include "engine/codec/Gzip.h"
#include "engine/codec/Png.h"
#include "game/creation/PaintPlanetSaveData.h"

namespace fs = std::filesystem;
using engine::codec::Bytes;

namespace {

// Creates the target's folder on demand, so callers can write in any order, and replaces a file of
// the same name. Binary mode keeps a platform from translating newline bytes inside the seed.
void Write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
}

// Goes through the byte overload, so the file holds the string's characters and no terminator.
void Write(const fs::path& dir, const std::string& name, const std::string& text) {
  Write(dir, name, Bytes(text.begin(), text.end()));
}

// Fills the four channels with a pattern that wraps at 256, so neighbouring pixels differ, alpha
// included: pixel 0 is 0, 91, 182, 17 (273 - 256) and pixel 1 is 37, 128, 219, 54.
Bytes Png(std::uint32_t w, std::uint32_t h) {
  engine::codec::Image image{w, h, {}};
  for (std::uint32_t i = 0; i < w * h; ++i)
    for (int c = 0; c < 4; ++c) image.rgba.push_back(static_cast<std::uint8_t>(i * 37 + c * 91));
  return engine::codec::PngEncode(image, 9).Value();
}

// A short sine, as small as libvorbis makes a stream.
Bytes Ogg(int channels, int rate, int frames) {
  // Samples are interleaved, so the buffer holds frames times channels; in stereo, frame 3 of
  // channel 1 lands at index 3 * 2 + 1 = 7.
  std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  // The channels of a frame get the same value. At 8000 Hz, 400 frames last 0.05 s, which is 22
  // cycles of the 440 Hz tone.
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[static_cast<size_t>(i * channels + c)] =
          0.5f * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * static_cast<float>(i) / static_cast<float>(rate));
  return vorbisenc::EncodeOggVorbis(samples, channels, rate, 0.0f, 1);
}

// Every shipped file of a kind as seeds: the loaders' real inputs, with all their members.
void CopyAll(const fs::path& from, const fs::path& to, const std::string& ending) {
  // With an error code, a missing folder answers false instead of throwing, so absent asset
  // folders are skipped and their corpus folder is not created here.
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return;
  fs::create_directories(to);
  // Visits the direct children alone; files in subfolders need a call of their own.
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    const std::string name = entry.path().filename().string();
    // The length test must come first: a name shorter than the ending would make the unsigned
    // subtraction wrap, and compare would throw on that position.
    if (entry.is_regular_file() && name.size() >= ending.size() &&
        name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      fs::copy_file(entry.path(), to / name, fs::copy_options::overwrite_existing, ec);
  }
}

// Seeds for the loaders of the game's data, from the assets folder.
void DataSeeds(const fs::path& root, const fs::path& assets) {
  // This ending also matches the _script.json and _session.json files, so those land in the
  // scenario corpus as well as in the script corpus below.
  CopyAll(assets / "scenarios", root / "scenario", ".json");
  // Sits on the limits that ScenarioFuzz checks: camera size 2000, coordinates of 4000, scale
  // 0.05, speed 100 and spin 720. The two map paths, one absolute and one climbing out of the
  // folder, exercise the rule on where named files may be.
  Write(root / "scenario", "edges.json",
        std::string(R"({"name": "Edges", "cameraSize": 2000, "bodies": [{"name": "A", "map": "/etc/hostname",)"
                    R"( "position": [4000, -4000], "scale": 0.05, "velocity": [100, 0], "angularVelocity": 720},)"
                    R"( {"name": "B", "map": "../../x.png", "position": [0, 0]}], "asteroids": [{"size": "Large"}]})"));
  CopyAll(assets / "scenarios", root / "script", "_script.json");
  CopyAll(assets / "scenarios", root / "script", "_session.json");
  // Mixes damage commands with input events in one list. One impact names its chunk by text, the
  // other by number with a body; one event is placed by time instead of frame, and the closing
  // null is an entry that is no object.
  Write(root / "script", "every_command.json",
        std::string(R"({"seed": 7, "dt": 0.02, "frames": 30, "start": "game", "scenario": "scenarios/test.json",)"
                    R"( "width": 640, "height": 480, "events": [)"
                    R"({"frame": 0, "impact": {"x": 1, "y": 2, "radius": 3, "intensity": 4, "chunk": "Terra1"}},)"
                    R"({"frame": 1, "impact": {"x": 1, "y": 2, "chunk": 2, "body": "Terra"}},)"
                    R"({"frame": 2, "stamp": {"x": 0, "y": 0, "radius": 8, "minRange": 2, "texture": "cracks"}},)"
                    R"({"frame": 3, "shatter": {"x": 0, "y": 0}}, {"frame": 4, "hit": {"x": 0, "y": 0, "damage": 5}},)"
                    R"({"frame": 5, "spawn": {"asteroid": "Small", "x": 1, "y": 1, "vx": -1, "vy": 2}},)"
                    R"({"time": 0.5, "type": "down", "button": 1, "x": 3, "y": 4}, {"frame": 6, "type": "wheel", "steps": -2},)"
                    R"({"frame": 7, "type": "touchdown", "finger": 3, "x": 1, "y": 1}, {"frame": 8, "type": "keydown", "key": "Alpha1"},)"
                    R"({"frame": 9, "type": "padaxis", "pad": 0, "axis": "LeftTrigger", "value": 0.5}, null]})"));
  // A whole file name as the ending picks out that one table.
  CopyAll(assets / "resources" / "Localisation", root / "localisation", "English.json");
  CopyAll(assets / "resources" / "Localisation", root / "localisation", "Japanese.json");
  CopyAll(assets / "resources" / "Localisation", root / "localisation", "Arabic_APP.json");
  Write(root / "localisation", "edges.json",
        std::string(R"({"a.b": "{name} has {count}", "a.b": "twice", "n": 3, "nested": {"x": "y"}, "e": "", "u": "\u00e9\ud83d\ude80"})"));
  const fs::path objects = assets / "resources" / "ScriptableObjects";
  // Ships, classes, factions and opinions share a folder because ShipDataFuzz hands one document
  // to every loader. Files with equal names would overwrite each other, the later copy winning.
  CopyAll(objects / "Ships", root / "ship_data", ".json");
  CopyAll(objects / "ShipClasses", root / "ship_data", ".json");
  CopyAll(objects / "Factions", root / "ship_data", ".json");
  CopyAll(objects, root / "ship_data", "Opinions.json");
  CopyAll(assets / "ai", root / "state_graph", ".json");
  // The smallest linked graph: state A runs Evade, and its Look transition leads back to A or to
  // the sentinel Stay. The names must match across the sections for the references to resolve.
  Write(root / "state_graph", "small.json",
        std::string(R"({"remainState": "Stay", "actions": {"Evade": {"kind": "EvadeAction", "_avoidLayerMask": ["Voxel", 3]}},)"
                    R"( "decisions": {"Look": {"kind": "LookDecision"}}, "states": {"A": {"actions": ["Evade"],)"
                    R"( "transitions": [{"_decision": "Look", "_trueState": "A", "_falseState": "Stay"}]}}})"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [ASSETS_FOLDER]\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  // Without an assets folder the scenario, script, localisation, ship_data and state_graph corpora
  // are not written at all, their hand-written seeds included.
  if (argc == 3) DataSeeds(root, argv[2]);
  Write(root / "png", "rgba_3x2.png", Png(3, 2));
  Write(root / "png", "rgba_16x9.png", Png(16, 9));

  const std::string prose = "A planet is a density grid; meteors carve it, and its pieces drift apart.";
  // Three payloads: short prose, nothing at all, and a PNG whose data is already compressed.
  Write(root / "gzip", "text.gz", engine::codec::GzipCompress(Bytes(prose.begin(), prose.end())).Value());
  Write(root / "gzip", "empty.gz", engine::codec::GzipCompress(Bytes{}).Value());
  Write(root / "gzip", "png.gz", engine::codec::GzipCompress(Png(4, 4), 9).Value());

  Write(root / "base64", "text.txt", engine::codec::Base64Encode(Bytes(prose.begin(), prose.end())));
  Write(root / "base64", "one_pad.txt", std::string("QUJDRA=="));
  // Slots as the store holds them: Base64 of gzip of a record's JSON (a few shapes of one).
  auto slot = [](const std::string& json) {
    // Compression comes first and Base64 last, the reverse of the order in which PlanetSlotFuzz
    // unwraps a slot.
    const auto gz = engine::codec::GzipCompress(Bytes(json.begin(), json.end()), 1).Value();
    return engine::codec::Base64Encode(gz);
  };
  // Valid in its outer layers but not JSON inside, so it gets past unzipping and is refused at the
  // record.
  Write(root / "planet_slot", "abc.txt", slot("abc"));
  Write(root / "planet_slot", "fixed.txt",
        slot(R"({"sizeY":256,"squareCorners":4,"objectIndex":1,"vertsCount":0,"isoSurface":0.5,)"
             R"("dimensions":{"x":256,"y":256},"offset":{"x":128,"y":128},"formatVersion":1})"));
  // Left unwrapped because PlanetSlotFuzz also tries its input directly as a record. Its density
  // array has one entry against dimensions of 256 by 256.
  Write(root / "planet_slot", "record.json",
        std::string(R"({"encodedPNG":[137,80,78,71],"objectPoints":[0,1,2],"triangles":[],"vertices":[],"uvs":[],)"
                    R"("dimensions":{"x":256,"y":256},"offset":{"x":128,"y":128},"chunkPointsIndex":[-1],)"
                    R"("density":[-1.0],"squareConfiguration":[-1],"updateConfig":[false],"squareCorners":4,)"
                    R"("square":[0,0,0,0],"vertsCount":0,"sizeY":256,"isoSurface":0.5,"objectIndex":1,"formatVersion":1})"));
  // Real records, as the creator saves them: an untouched drawing and a painted one (built,
  // dug, heated and coloured), both as stored slots and as the JSON inside.
  PaintCanvas blank, painted;
  blank.Initialise();
  painted.Initialise();
  // The order matters: these strokes build the material that the negative stroke after them digs
  // into. The divisor is a float because 1 / 60 in integers would be 0.
  for (int i = 0; i < 3; ++i) painted.PaintTexture({0, 0}, 40.0f, 1.0f, PaintType::CraftVoxel, {1, 0, 0, 1}, 1 / 60.0f);
  painted.PaintTexture({25, 10}, 12.0f, -1.0f, PaintType::CraftVoxel, {1, 0, 0, 1}, 1 / 60.0f);
  for (int i = 0; i < 5; ++i) painted.PaintTexture({-10, -5}, 15.0f, 1.0f, PaintType::PaintHeat, {1, 0, 0, 1}, 1 / 60.0f);
  for (int i = 0; i < 20; ++i)
    painted.PaintTexture({10, -15}, 20.0f, 1.0f, PaintType::PaintVoxelTextureColour, {0.2f, 0.7f, 0.3f, 1}, 1 / 60.0f);
  Write(root / "planet_slot", "blank_slot.txt", slot(PaintPlanetSaveData::ToJson(blank)));
  Write(root / "planet_slot", "painted_slot.txt", slot(PaintPlanetSaveData::ToJson(painted)));
  Write(root / "planet_slot", "painted_record.json", PaintPlanetSaveData::ToJson(painted));
  Write(root / "base64", "two_pad.txt", std::string("QUJDREU="));

  // The seed value 4294967295 is the largest that fits 32 unsigned bits.
  Write(root / "json", "scenario.json",
        std::string(R"({"name":"Two moons","bodies":[{"map":"moon.png","position":[12.5,-3],"scale":0.25,)"
                    R"("rotation":-90,"velocity":[0,1e-3],"orbit":true}],"seed":4294967295,"tags":[]})"));
  Write(root / "json", "script.json",
        std::string(R"({"events":[{"frame":0,"key":"Space","down":true},{"frame":12,"pointer":[640,360],)"
                    R"("button":0},{"frame":30,"text":"caf\u00e9 \ud83d\ude80","wheel":-1.5}]})"));
  // Numbers at awkward places: negative zero, 1e308 near the top of a double, and an integer below
  // the signed 64-bit minimum of about -9.22e18.
  Write(root / "json", "values.json", std::string(R"([null,true,false,0,-0.0,1e308,-12345678901234567890,"\"\\\/\b\f\n\r\t"])"));

  Write(root / "utf8", "mixed.txt", std::string("Gr\u00fc\u00dfe \u0645\u0631\u062d\u0628\u0627 \u65e5\u672c \U0001F680"));
  // Three kinds of malformed text: a lead byte followed by a plain bracket, an encoded surrogate
  // (U+D800), and a code point past the last one (U+110000).
  Write(root / "utf8", "bad.txt", std::string("ab\xc3(\xed\xa0\x80\xf4\x90\x80\x80"));

  // Covers both ends of the 16-bit range. The lists written as two channels need an even length:
  // eight stereo values make four frames, six floats make three.
  const std::vector<std::int16_t> mono{0, 1200, -1200, 32767, -32768, 5};
  const std::vector<std::int16_t> stereo{0, 0, 100, -100, 2000, -2000, 30000, -30000};
  const std::vector<float> floats{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
  Write(root / "wav", "mono16.wav", engine::wav::Encode16(mono, 1, 22050));
  Write(root / "wav", "stereo16.wav", engine::wav::Encode16(stereo, 2, 44100));
  Write(root / "wav", "float.wav", engine::wav::EncodeFloat(floats, 2, 48000));

  Write(root / "audio", "mono.ogg", Ogg(1, 8000, 400));
  Write(root / "audio", "stereo.ogg", Ogg(2, 11025, 300));
  Write(root / "audio", "mono16.wav", engine::wav::Encode16(mono, 1, 22050));
  return 0;
}
