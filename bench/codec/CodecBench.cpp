// Cost of storing and reading back a saved planet: a record holding a 257 x 257 grid and its
// mesh, written as JSON, gzip-compressed and Base64-encoded into the preferences store. Saving
// and loading run on the main thread, so these are frame hitches the player sees.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "engine/codec/Base64.h"
#include "engine/codec/Gzip.h"
#include "engine/codec/Json.h"
#include "engine/codec/Png.h"
#include "engine/codec/Utf8.h"
#include "engine/platform/Preferences.h"

using namespace engine::codec;

namespace {

// Times the whole save and load path of a synthetic planet record, then its stages one by one.
// Saving goes from the Json value to text, UTF-8 bytes, gzip and Base64; loading undoes these in
// reverse order and reads typed fields from the parsed record. RecordText and StoredText build the
// plain and packed forms once and share them between benchmarks, so the stages work on the same
// data. The preferences benchmark writes the packed form to a temporary database.
constexpr int kGrid = 257;

// Fills an opaque RGBA picture with a repeatable pattern, neither flat nor random, to give the PNG
// encoder some work. At x = 3, y = 2 red is 3 * 7 + 2 * 3 = 27 and blue is 3 ^ 2 = 1.
Image Splat(std::uint32_t size) {
  Image image{size, size, std::vector<std::uint8_t>(std::size_t{size} * size * 4)};
  for (std::uint32_t y = 0; y < size; ++y)
    for (std::uint32_t x = 0; x < size; ++x) {
      // The row offset is widened to size_t before multiplying, so large sizes do not wrap in 32
      // bits.
      std::uint8_t* p = &image.rgba[(std::size_t{y} * size + x) * 4];
      p[0] = static_cast<std::uint8_t>((x * 7 + y * 3) & 0xff);
      p[1] = 0;
      p[2] = static_cast<std::uint8_t>(x ^ y);
      p[3] = 255;
    }
  return image;
}

Json PlanetRecord() {
  // The fixed seed makes each call produce the same record, so the one BM_SavePlanet builds
  // matches the cached text whose size it reports.
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // 257 * 257 = 66,049 entries in each per-point array.
  const int points = kGrid * kGrid;
  Json density = Json::array(), owner = Json::array(), config = Json::array(), update = Json::array();
  for (int i = 0; i < points; ++i) {
    density.push_back(unit(rng));
    owner.push_back(static_cast<int>(rng() % 4));
    config.push_back(static_cast<int>(rng() % 16));
    update.push_back(rng() % 2 == 0);
  }
  Json vertices = Json::array(), uvs = Json::array(), triangles = Json::array();
  for (int i = 0; i < 60000; ++i) {
    vertices.push_back({{"x", unit(rng) * 256.0f}, {"y", unit(rng) * 256.0f}, {"z", 0.0f}});
    uvs.push_back({{"x", unit(rng)}, {"y", unit(rng)}});
  }
  // Indices stay below 60,000, the number of vertices pushed above and the value stored as
  // vertsCount; change these together. 180,000 indices make 60,000 triangles.
  for (int i = 0; i < 180000; ++i) triangles.push_back(static_cast<int>(rng() % 60000));
  const Bytes png = PngEncode(Splat(kGrid)).Value();
  return Json{{"encodedPNG", png},   {"textureColour", png}, {"objectPoints", Json::array()},
              {"triangles", triangles}, {"vertices", vertices}, {"uvs", uvs},
              {"dimensions", {{"x", kGrid}, {"y", kGrid}}}, {"offset", {{"x", 128.0f}, {"y", 128.0f}}},
              {"chunkPointsIndex", owner}, {"density", density}, {"squareConfiguration", config},
              {"updateConfig", update}, {"squareCorners", 4}, {"square", {0.0f, 0.0f, 0.0f, 0.0f}},
              {"vertsCount", 60000}, {"sizeY", kGrid - 1}, {"isoSurface", 0.5f}, {"objectIndex", 0}};
}

const std::string& RecordText() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::string text = DumpJson(PlanetRecord());
  return text;
}

const std::string& StoredText() {
  static const std::string stored = Base64Encode(GzipCompress(Utf8Bytes(RecordText())).Value());
  return stored;
}

void BM_SavePlanet(benchmark::State& state) {
  // The record is built outside the loop; only serialising, compressing and encoding are timed,
  // while the write to the store has its own benchmark.
  const Json record = PlanetRecord();
  for (auto _ : state) {
    const std::string text = DumpJson(record);
    const std::string stored = Base64Encode(GzipCompress(Utf8Bytes(text)).Value());
    benchmark::DoNotOptimize(stored.data());
  }
  state.counters["json_bytes"] = static_cast<double>(RecordText().size());
  state.counters["stored_bytes"] = static_cast<double>(StoredText().size());
}
BENCHMARK(BM_SavePlanet)->Unit(benchmark::kMillisecond);

void BM_LoadPlanet(benchmark::State& state) {
  // Fetched before the loop, so that building the packed text is not charged to loading.
  const std::string& stored = StoredText();
  for (auto _ : state) {
    auto text = TextFromUtf8(GzipDecompress(Base64Decode(stored).Value()).Value());
    auto record = ParseJson(text.Value());
    auto density = ReadField<std::vector<float>>(record.Value(), "density");
    auto owners = ReadField<std::vector<int>>(record.Value(), "chunkPointsIndex");
    auto png = ReadField<std::vector<std::uint8_t>>(record.Value(), "encodedPNG");
    benchmark::DoNotOptimize(density.IsOk() && owners.IsOk() && png.IsOk());
  }
}
BENCHMARK(BM_LoadPlanet)->Unit(benchmark::kMillisecond);

void BM_JsonParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ParseJson(RecordText()).IsOk());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * RecordText().size()));
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

void BM_GzipCompress(benchmark::State& state) {
  const Bytes bytes = Utf8Bytes(RecordText());
  const int level = static_cast<int>(state.range(0));
  std::size_t packed = 0;
  for (auto _ : state) packed = GzipCompress(bytes, level).Value().size();
  // Counts uncompressed bytes, as the decompression benchmark does, so the two rates can be
  // compared directly. The Base64 rate counts encoded characters instead.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["packed_bytes"] = static_cast<double>(packed);
}
BENCHMARK(BM_GzipCompress)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_GzipDecompress(benchmark::State& state) {
  const Bytes packed = GzipCompress(Utf8Bytes(RecordText())).Value();
  for (auto _ : state) benchmark::DoNotOptimize(GzipDecompress(packed).IsOk());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * RecordText().size()));
}
BENCHMARK(BM_GzipDecompress)->Unit(benchmark::kMillisecond);

void BM_Base64Decode(benchmark::State& state) {
  const std::string& stored = StoredText();
  for (auto _ : state) benchmark::DoNotOptimize(Base64Decode(stored).IsOk());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stored.size()));
}
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);

void BM_PngPreview(benchmark::State& state) {
  const Image image = Splat(static_cast<std::uint32_t>(state.range(0)));
  for (auto _ : state) {
    auto png = PngEncode(image);
    benchmark::DoNotOptimize(PngDecode(png.Value()).IsOk());
  }
}
BENCHMARK(BM_PngPreview)->Arg(512)->Unit(benchmark::kMillisecond);

// One slot written to the store: a multi-megabyte string in one transaction, synced.
void BM_PreferencesSaveSlot(benchmark::State& state) {
  // The process id keeps benchmarks running at the same time from sharing a database file.
  const auto path = std::filesystem::temp_directory_path() / ("vc_bench_prefs_" + std::to_string(getpid()) + ".db");
  {
    // The inner block destroys the store before its files are removed below.
    engine::Preferences prefs(path.string());
    int slot = 0;
    for (auto _ : state) {
      // Cycles through slots 0 to 3, so from the fifth write on an existing value is replaced and
      // the number of keys stays at four.
      prefs.SetString("CustomPlanetSaveSlot" + std::to_string(slot++ % 4), StoredText());
      benchmark::DoNotOptimize(prefs.Save().IsOk());
    }
  }
  // SQLite may leave its write-ahead log and shared-memory file beside the database; removing a
  // file that is not there is no error.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}
BENCHMARK(BM_PreferencesSaveSlot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
