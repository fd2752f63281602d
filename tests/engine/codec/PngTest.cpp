/*
 * Checks PNG encoding and decoding to 8-bit RGBA. PngEncode's output is decoded again for the
 * round trips and also serves as raw material for damage at fixed byte offsets, while libpng
 * itself writes the formats the encoder never makes. The offsets rest on the PNG layout: an 8-byte
 * signature, then IHDR with its length at 8, type at 12, fields at 16 and CRC at 29.
 */
#include "engine/codec/Png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <zlib.h>

#include <random>

using namespace engine::codec;

namespace {

// A fixed seed gives the same pixels on each run. Random alpha is included, so any loss or
// premultiplication would show up in a comparison.
Image Noise(std::uint32_t w, std::uint32_t h, unsigned seed) {
  std::mt19937 rng(seed);
  Image image{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
  for (auto& b : image.rgba) b = static_cast<std::uint8_t>(rng());
  return image;
}

Bytes Encoded(const Image& image) {
  auto png = PngEncode(image);
  EXPECT_TRUE(png) << png.Error();
  return std::move(png).Value();
}

// A PNG in a format PngEncode never writes, made with libpng's simplified writer.
Bytes WriteWithFormat(std::uint32_t w, std::uint32_t h, png_uint_32 format, const void* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = format;
  png_alloc_size_t size = 0;
  // The first call has no buffer and just reports the size needed; the second writes. The size is
  // then applied again in case less was used.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr));
  out.resize(size);
  return out;
}

}  // namespace

TEST(Png, RoundTripsRgbaExactly) {
  for (const auto& [w, h] : {std::pair{1u, 1u}, {257u, 3u}, {64u, 64u}}) {
    const Image image = Noise(w, h, w * 31 + h);
    auto back = PngDecode(Encoded(image));
    ASSERT_TRUE(back) << back.Error();
    EXPECT_EQ(back.Value().width, w);
    EXPECT_EQ(back.Value().height, h);
    EXPECT_EQ(back.Value().rgba, image.rgba);
  }
}

TEST(Png, ExpandsGreyAndSixteenBitToRgba8) {
  const std::uint8_t grey[4] = {0, 100, 200, 255};
  auto g = PngDecode(WriteWithFormat(2, 2, PNG_FORMAT_GRAY, grey));
  ASSERT_TRUE(g) << g.Error();
  // Each grey value is copied to red, green and blue, with alpha 255 added.
  EXPECT_EQ(g.Value().rgba, (std::vector<std::uint8_t>{0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255, 255, 255, 255, 255}));

  // 16-bit samples keep their stored value, rounded to eight bits.
  const std::uint16_t wide[4] = {0, 0x8080, 0xffff, 0xffff};
  auto w = PngDecode(WriteWithFormat(1, 1, PNG_FORMAT_LINEAR_RGB_ALPHA, wide));
  ASSERT_TRUE(w) << w.Error();
  // 0x8080 / 257 = 0x80 exactly. libpng marks this format as linear light, so a decoder that
  // applied gamma would give a brighter value here.
  EXPECT_EQ(w.Value().rgba, (std::vector<std::uint8_t>{0, 0x80, 0xff, 0xff}));
}

TEST(Png, RejectsBadInput) {
  const Bytes good = Encoded(Noise(40, 30, 5));
  std::vector<std::pair<const char*, Bytes>> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}});
  cases.push_back({"signature only", Bytes(good.begin(), good.begin() + 8)});
  // Twenty bytes end after the width field, in the middle of IHDR.
  cases.push_back({"truncated header", Bytes(good.begin(), good.begin() + 20)});
  cases.push_back({"truncated pixels", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))});
  // The last 12 bytes are the whole IEND chunk: length, type and CRC, with no data.
  cases.push_back({"missing end", Bytes(good.begin(), good.end() - 12)});
  Bytes corrupt = good;
  for (std::size_t i = 60; i < 90; ++i) corrupt[i] ^= 0xa5;  // inside the image data
  cases.push_back({"corrupt data", corrupt});
  Bytes badIhdrCrc = good;
  // Byte 29 is the first of the IHDR checksum; the header fields themselves stay intact.
  badIhdrCrc[29] ^= 0xff;
  cases.push_back({"bad header CRC", badIhdrCrc});
  for (const auto& [name, data] : cases) {
    auto result = PngDecode(data);
    EXPECT_FALSE(result) << name << " was accepted";
    if (!result) {
      // rfind with position 0 tests for a prefix: each message must begin with "PNG: ".
      EXPECT_EQ(result.Error().rfind("PNG: ", 0), 0u) << result.Error();
    }
  }
}

TEST(Png, EnforcesSizeLimits) {
  const Bytes png = Encoded(Noise(300, 20, 9));
  EXPECT_TRUE(PngDecode(png));
  // The 300x20 picture breaks one limit at a time: width 300 over 256, height 20 over 16, then
  // 6000 pixels over 5999.
  EXPECT_FALSE(PngDecode(png, PngLimits{256, 16384, 1u << 30}));
  EXPECT_FALSE(PngDecode(png, PngLimits{16384, 16, 1u << 30}));
  auto tooMany = PngDecode(png, PngLimits{16384, 16384, 5999});
  ASSERT_FALSE(tooMany);
  EXPECT_NE(tooMany.Error().find("300x20"), std::string::npos) << tooMany.Error();

  // A small file whose header claims a huge picture is refused before the pixels are made.
  Bytes liar = Encoded(Noise(4, 4, 1));
  // PNG stores integers with the high byte first, so i = 0 writes the top eight bits.
  const auto putBig = [&liar](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) liar[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  putBig(16, 8192);
  putBig(20, 8192);
  // The checksum covers 17 bytes, 4 of type and 13 of fields. Without a fresh one the file would
  // be refused for its CRC and the size check would not be reached.
  putBig(29, static_cast<std::uint32_t>(crc32(0, liar.data() + 12, 17)));  // IHDR type and fields
  auto lie = PngDecode(liar);
  ASSERT_FALSE(lie);
  EXPECT_NE(lie.Error().find("header claims more pixels than the file holds: 8192x8192"), std::string::npos)
      << lie.Error();
  // The most compressible picture there is stays within what the check allows.
  const Bytes flat = Encoded(Image{1024, 1024, std::vector<std::uint8_t>(std::size_t{1024} * 1024 * 4)});
  auto decoded = PngDecode(flat);
  ASSERT_TRUE(decoded) << decoded.Error() << " (" << flat.size() << " bytes)";
  EXPECT_EQ(decoded.Value().width, 1024u);

  EXPECT_FALSE(PngEncode(Image{}));
  // A 2x2 image needs 2 * 2 * 4 = 16 bytes, so 15 must be refused.
  EXPECT_FALSE(PngEncode(Image{2, 2, std::vector<std::uint8_t>(15)}));
}
