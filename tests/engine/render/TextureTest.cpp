/*
 * Checks the texture's pixel storage on the CPU side, its PNG encoding and decoding, and the
 * moment its edits reach the device. Row 0 is the bottom row, while a PNG starts at the top, so
 * the two conversions have to flip in the same way. Bulk writes are held against single-pixel
 * writes, and half floats against glm's packing. Pixel edits only mark the texture dirty; Apply()
 * is the step that uploads them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <glm/gtc/packing.hpp>

#include "engine/codec/Png.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Texture.h"

using engine::Colour;
using engine::Texture2D;
using engine::TextureFormat;

namespace {

void ExpectNear(const Colour& a, const Colour& b, float tol) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], tol) << "channel " << i;
}

// A pattern that tells rows, columns and channels apart.
void Paint(Texture2D& t) {
  // For the 7 by 5 texture used below all channels stay within 0 to 1 (red ends at 6/7, alpha at
  // 8/14), so RGBA8 does not clamp the pattern.
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      t.SetPixel(x, y, Colour(x / 7.0f, y / 5.0f, 0.25f + 0.1f * static_cast<float>((x + y) % 3), 1.0f - x / 14.0f));
}

TEST(Texture, ReadsOutsideClampToTheEdgeAndWritesOutsideAreIgnored) {
  Texture2D t(3, 2);
  Paint(t);
  // Each row gives a read position and the pixel it must clamp to: in a 3 by 2 texture (5, 5)
  // becomes (2, 1).
  const struct {
    int x, y, cx, cy;
  } cases[] = {{-1, 0, 0, 0}, {-100, -100, 0, 0}, {3, 1, 2, 1}, {99, 0, 2, 0}, {1, -5, 1, 0}, {1, 7, 1, 1}, {5, 5, 2, 1}};
  for (const auto& c : cases) ExpectNear(t.GetPixel(c.x, c.y), t.GetPixel(c.cx, c.cy), 0.0f);

  std::vector<Colour> before;
  t.GetPixels(before);
  // The three writes are each one step outside: left of column 0, at x = width and at y = height.
  t.SetPixel(-1, 0, engine::colours::red);
  t.SetPixel(3, 0, engine::colours::red);
  t.SetPixel(0, 2, engine::colours::red);
  std::vector<Colour> after;
  t.GetPixels(after);
  EXPECT_EQ(before, after);
}

TEST(Texture, PngRoundTripKeepsEveryPixelAndTheRowOrder) {
  for (TextureFormat format : {TextureFormat::RGBA8, TextureFormat::RGBAHalf}) {
    Texture2D t(7, 5, format);
    Paint(t);
    auto png = t.EncodeToPNG();
    ASSERT_TRUE(png.IsOk()) << png.Error();
    // Starts at another size so that LoadImage has to resize it.
    Texture2D back(1, 1, format);
    ASSERT_TRUE(back.LoadImage(png.Value()));
    ASSERT_EQ(back.width(), 7);
    ASSERT_EQ(back.height(), 5);
    // PNG bytes hold 8 bits a channel, so rounding costs up to half a step of 1/255; the 1e-3
    // covers float error.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) ExpectNear(back.GetPixel(x, y), t.GetPixel(x, y), 0.5f / 255.0f + 1e-3f);
  }
  // PNG's first row is the texture's top row.
  Texture2D t(1, 2);
  t.SetPixel(0, 1, engine::colours::red);
  t.SetPixel(0, 0, engine::colours::blue);
  auto png = t.EncodeToPNG();
  auto image = engine::codec::PngDecode(png.Value());
  ASSERT_TRUE(image.IsOk());
  EXPECT_EQ(image.Value().rgba[0], 255);  // top row red
  // At four bytes a pixel, offset 6 is pixel 1, channel 2.
  EXPECT_EQ(image.Value().rgba[6], 255);  // bottom row blue
}

TEST(Texture, BadPngLeavesTheTextureAlone) {
  Texture2D t(2, 2);
  t.Fill(engine::colours::green);
  const std::vector<uint8_t> junk = {1, 2, 3, 4, 5};
  std::string error;
  EXPECT_FALSE(t.LoadImage(junk, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(t.width(), 2);
  ExpectNear(t.GetPixel(1, 1), engine::colours::green, 0.0f);
}

TEST(Texture, HalfFloatKeepsValuesAboveOne) {
  Texture2D t(1, 1, TextureFormat::RGBAHalf);
  t.SetPixel(0, 0, Colour(3.5f, -0.25f, 0.1f, 1.0f));
  ExpectNear(t.GetPixel(0, 0), Colour(3.5f, -0.25f, 0.1f, 1.0f), 1e-3f);
}

// A patch written from a larger picture lands where it should and nowhere else, clipped at the
// edges, in both formats, as the pixel-by-pixel writer would store it; half floats are the
// nearest (ties may round either way) over a sweep of magnitudes and the edge cases.
TEST(Texture, PatchWritesMatchPixelWrites) {
  std::vector<Colour> values;
  // Sixteen values per power of two, from below the smallest half float to above the largest,
  // 65504.
  for (float e = -28.0f; e < 17.0f; e += 0.0625f) {
    const float v = std::exp2(e);
    values.emplace_back(v, -v, v * 1.0001f, 0.5f - v);
  }
  for (float v : {0.0f, -0.0f, 1.0f, 65504.0f, 65520.0f, 6.1e-5f, 5.9e-8f, 3e-8f, 1e-3f, 0.1f, 0.5f, 2.0f / 3.0f})
    values.emplace_back(v, -v, v * 0.5f, v * 3.0f);
  for (TextureFormat format : {TextureFormat::RGBA8, TextureFormat::RGBAHalf}) {
    constexpr int kW = 13, kH = 9;
    std::vector<Colour> source(static_cast<size_t>(kW * kH));
    for (size_t i = 0; i < source.size(); ++i) source[i] = values[i % values.size()];
    Texture2D patch(kW, kH, format), reference(kW, kH, format);
    // Both start with the same fill, so a stray write outside the rectangle shows up in the byte
    // comparison.
    patch.Fill(Colour(0.25f));
    reference.Fill(Colour(0.25f));
    // Rows of 6 from (5, 2) of the source onto (-2, 4)..(3, 10): clipped left and at the top.
    const engine::PixelRect rect{-2, 4, 6, 7};
    // The pointer is at source pixel (5, 2) and rows are kW apart. Target pixel (0, 4) lies two
    // columns into the rectangle, so it gets source (7, 2), index 33.
    patch.SetPixels(&source[2 * kW + 5], kW, rect);
    for (int y = 0; y < rect.height; ++y)
      for (int x = 0; x < rect.width; ++x)
        reference.SetPixel(rect.x + x, rect.y + y, source[static_cast<size_t>((2 + y) * kW + 5 + x)]);
    EXPECT_EQ(patch.rawData(), reference.rawData()) << (format == TextureFormat::RGBA8 ? "RGBA8" : "half");
  }
  Texture2D all(static_cast<int>(values.size()), 1, TextureFormat::RGBAHalf);
  all.SetPixels(values);
  for (size_t i = 0; i < values.size(); ++i)
    for (int k = 0; k < 4; ++k) {
      std::uint16_t h;
      // A half-float pixel takes 8 bytes, 2 per channel; memcpy reads them without alignment or
      // aliasing trouble.
      std::memcpy(&h, &all.rawData()[8 * i + 2 * static_cast<size_t>(k)], sizeof h);
      // Neighbouring half floats of one sign differ by 1 as integers, so this allows one rounding
      // step but not a wrong sign, even on zero.
      EXPECT_LE(std::abs(int{h} - int{glm::packHalf1x16(values[i][k])}), 1) << values[i][k];
    }
}

TEST(Texture, PixelWritesReachTheDeviceOnlyOnApplyAndOnlyOnce) {
  engine::NullDevice device;
  Texture2D t(16, 16);
  t.Apply();
  EXPECT_EQ(t.uploadCount(), 1u);
  for (int i = 0; i < 16; ++i) t.SetPixel(i, i, engine::colours::red);
  EXPECT_EQ(t.uploadCount(), 1u);
  // Sixteen edits have cost no upload so far; they wait for the next Apply().
  EXPECT_TRUE(t.dirty());
  t.Apply();
  t.Apply();  // nothing changed since
  EXPECT_EQ(t.uploadCount(), 2u);
  EXPECT_EQ(device.stats().textureUploads, 2u);
  // Drawing does not upload unapplied edits either.
  t.SetPixel(0, 1, engine::colours::blue);
  t.Gpu();
  EXPECT_EQ(t.uploadCount(), 2u);
}

TEST(Texture, FillAndBilinearRead) {
  Texture2D t(2, 1);
  t.Fill(Colour(0.2f, 0.4f, 0.6f, 1.0f));
  ExpectNear(t.GetPixel(1, 0), Colour(0.2f, 0.4f, 0.6f, 1.0f), 1.0f / 255.0f);
  t.SetPixel(0, 0, engine::colours::black);
  t.SetPixel(1, 0, engine::colours::white);
  // Pixel centres lie at u = 0.25 and 0.75, so 0.5 mixes black and white equally.
  ExpectNear(t.GetPixelBilinear(0.5f, 0.5f), Colour(0.5f, 0.5f, 0.5f, 1.0f), 1e-4f);
  // Left of the first centre, wrapping would blend in half of the white pixel.
  ExpectNear(t.GetPixelBilinear(0.0f, 0.5f), engine::colours::black, 1e-4f);  // clamped, not wrapped
}

}  // namespace
