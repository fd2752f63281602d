/*
 * Keeps 2D textures as bytes on the CPU, rows from the bottom, and mirrors them to the device on
 * demand. Edits change the bytes and set dirty_; Apply, or the first Gpu call on a device, goes
 * through Upload, which creates the device texture if needed and sends all pixels. Filter and wrap
 * changes travel apart from pixels through samplingDirty_. Render textures hold no CPU pixels:
 * their device target is made when first asked for, and ReadPixels copies the active one back into
 * a Texture2D.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include <glm/gtc/packing.hpp>

#include "engine/codec/Png.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
uint64_t NextInstanceId() {
  static uint64_t next = 0;
  return ++next;
}

uint8_t ToByte(float v) {
  // Clamping first keeps out-of-range values from wrapping in the cast; 0.5 gives 127.5, which
  // rounds to 128.
  v = std::clamp(v, 0.0f, 1.0f);
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// A row of colours to half floats: the CPU's converter where it has one (a planet's paint is
// 65,000 pixels), which rounds exact ties to even where the portable one rounds them up.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("f16c"))) void TextureRowToHalfF16C(const Colour* in, int count, uint8_t* out) {
  int i = 0;
  // Two colours are eight floats, one 256-bit register, and become 16 bytes. A count of 5 takes
  // two rounds here and leaves one colour for the loop below.
  for (; i + 2 <= count; i += 2) {
    const __m256 v = _mm256_loadu_ps(&in[i].r);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * i), _mm256_cvtps_ph(v, _MM_FROUND_TO_NEAREST_INT));
  }
  for (; i < count; ++i) {
    const __m128i h = _mm_cvtps_ph(_mm_loadu_ps(&in[i].r), _MM_FROUND_TO_NEAREST_INT);
    // Stores the low 8 bytes only, one pixel, so nothing past the row's end is written.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 8 * i), h);
  }
}
// F16C, with the AVX state the OS saves (its instructions use it).
const bool kTextureHasF16C = [] {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  constexpr unsigned kOsSaves = 1u << 27, kAvx = 1u << 28, kF16C = 1u << 29;
  if ((c & (kOsSaves | kAvx | kF16C)) != (kOsSaves | kAvx | kF16C)) return false;
  // xgetbv faults unless the OS-saves bit tested above is set, so this order matters. Bits 1 and 2
  // of its result say that the SSE and AVX registers are saved.
  unsigned lo = 0, hi = 0;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (lo & 6u) == 6u;
}();
#endif

void TextureRowToHalf(const Colour* in, int count, uint8_t* out) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (kTextureHasF16C) {
    TextureRowToHalfF16C(in, count, out);
    return;
  }
#endif
  for (int i = 0; i < count; ++i) {
    const uint16_t h[4] = {glm::packHalf1x16(in[i].r), glm::packHalf1x16(in[i].g), glm::packHalf1x16(in[i].b),
                           glm::packHalf1x16(in[i].a)};
    std::memcpy(out + 8 * i, h, sizeof h);
  }
}
}  // namespace

Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format), instanceId_(NextInstanceId()) {}

void Texture::SetFilterMode(FilterMode f) {
  if (f != filter_) filter_ = f, samplingDirty_ = true;
}
void Texture::SetWrapMode(WrapMode w) {
  if (w != wrap_) wrap_ = w, samplingDirty_ = true;
}

// ---- Texture2D

Texture2D::Texture2D(int width, int height, TextureFormat format) : Texture(width, height, format) {
  data_.assign(static_cast<size_t>(width_) * height_ * bytesPerPixel(), 0);
}

Texture2D::~Texture2D() {
  // Valid() has to imply a live device, as Current() is used without a test.
  if (gpu_.Valid()) RenderDevice::Current()->DestroyTexture(gpu_.id);
}

std::shared_ptr<Texture2D> Texture2D::Solid(const Colour& c) {
  auto t = Create(1, 1);
  t->SetPixel(0, 0, c);
  t->SetFilterMode(FilterMode::Point);
  return t;
}

const std::shared_ptr<Texture2D>& Texture2D::white() {
  static const std::shared_ptr<Texture2D> w = [] {
    auto t = Solid(colours::white);
    t->name = "white";
    return t;
  }();
  return w;
}

Colour Texture2D::GetPixel(int x, int y) const {
  // Without this, clamp would get an upper bound of -1, below its lower bound of 0.
  if (width_ == 0 || height_ == 0) return colours::clear;
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const size_t i = (static_cast<size_t>(y) * width_ + x) * bytesPerPixel();
  if (format_ == TextureFormat::RGBA8) {
    const uint8_t* p = &data_[i];
    return Colour(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
  }
  uint16_t h[4];
  std::memcpy(h, &data_[i], sizeof h);
  return Colour(glm::unpackHalf1x16(h[0]), glm::unpackHalf1x16(h[1]), glm::unpackHalf1x16(h[2]),
                glm::unpackHalf1x16(h[3]));
}

Colour Texture2D::GetPixelBilinear(float u, float v) const {
  // Pixel centres sit at half steps: with width 4, u = 0.5 gives fx = 1.5, an even mix of pixels 1
  // and 2. At u = 0 fx is -0.5, and floor, unlike a cast, gives -1, which GetPixel clamps to the
  // edge.
  const float fx = u * width_ - 0.5f;
  const float fy = v * height_ - 0.5f;
  const float x0 = std::floor(fx);
  const float y0 = std::floor(fy);
  const float tx = fx - x0;
  const float ty = fy - y0;
  const int ix = static_cast<int>(x0);
  const int iy = static_cast<int>(y0);
  const Colour a = glm::mix(GetPixel(ix, iy), GetPixel(ix + 1, iy), tx);
  const Colour b = glm::mix(GetPixel(ix, iy + 1), GetPixel(ix + 1, iy + 1), tx);
  return glm::mix(a, b, ty);
}

void Texture2D::SetPixel(int x, int y, const Colour& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const size_t i = (static_cast<size_t>(y) * width_ + x) * bytesPerPixel();
  if (format_ == TextureFormat::RGBA8) {
    uint8_t* p = &data_[i];
    p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
  } else {
    TextureRowToHalf(&c, 1, &data_[i]);
  }
  dirty_ = true;
}

void Texture2D::SetPixels(const std::vector<Colour>& pixels) {
  if (pixels.size() != static_cast<size_t>(width_) * height_) {
    Log::Error("Texture2D::SetPixels: {} colours for a {}x{} texture", pixels.size(), width_, height_);
    return;
  }
  SetPixels(pixels.data(), width_, {0, 0, width_, height_});
}

void Texture2D::SetPixels(const Colour* pixels, int stride, const PixelRect& rect) {
  const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  const int x1 = std::min(rect.x + rect.width, width_), y1 = std::min(rect.y + rect.height, height_);
  if (x0 >= x1 || y0 >= y1) return;
  for (int y = y0; y < y1; ++y) {
    // Skips the part of the source that was clipped off: with rect.x = -2, x0 is 0 and each row
    // starts two colours in.
    const Colour* row = pixels + static_cast<ptrdiff_t>(y - rect.y) * stride + (x0 - rect.x);
    uint8_t* out = &data_[(static_cast<size_t>(y) * width_ + x0) * bytesPerPixel()];
    if (format_ == TextureFormat::RGBA8) {
      for (int x = 0; x < x1 - x0; ++x)
        for (int k = 0; k < 4; ++k) out[4 * x + k] = ToByte(row[x][k]);
    } else {
      TextureRowToHalf(row, x1 - x0, out);
    }
  }
  // Marks the whole texture; even a small patch leads to a full upload at the next Apply.
  dirty_ = true;
}

void Texture2D::GetPixels(std::vector<Colour>& out) const {
  out.resize(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out[static_cast<size_t>(y) * width_ + x] = GetPixel(x, y);
}

void Texture2D::Fill(const Colour& c) {
  if (width_ == 0 || height_ == 0) return;
  SetPixel(0, 0, c);
  const size_t bpp = bytesPerPixel();
  for (size_t i = bpp; i < data_.size(); i += bpp) std::memcpy(&data_[i], &data_[0], bpp);
  dirty_ = true;
}

void Texture2D::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Old pixels are dropped, not scaled. The device keeps its previous size and contents until the
  // next upload.
  data_.assign(static_cast<size_t>(width_) * height_ * bytesPerPixel(), 0);
  dirty_ = true;
}

void Texture2D::Apply() {
  // A clean texture still goes on if its handle is not valid, as after a change of device.
  if (!dirty_ && gpu_.Valid()) return;
  // Stays set when there is no device, so that dirty() reports pixels still waiting; Upload clears
  // it.
  dirty_ = true;
  if (RenderDevice::Current()) Upload();
}

void Texture2D::Upload() {
  RenderDevice* d = RenderDevice::Current();
  if (!d) return;
  if (!gpu_.Valid()) {
    gpu_ = {d->CreateTexture(), RenderDevice::CurrentGeneration()};
    // A fresh device texture knows nothing of the current filter and wrap, so they are sent even
    // if unchanged.
    samplingDirty_ = true;
  }
  d->UploadTexture(gpu_.id, width_, height_, format_, data_.empty() ? nullptr : data_.data());
  if (samplingDirty_) d->SetSampling(gpu_.id, filter_, wrap_), samplingDirty_ = false;
  dirty_ = false;
  ++uploads_;
}

TextureId Texture2D::Gpu() {
  RenderDevice* d = RenderDevice::Current();
  if (!d) return {};
  // Unapplied edits stay on the CPU, but a texture that never reached this device goes up as is.
  if (!gpu_.Valid()) Upload();
  // Lets a filter or wrap change reach the device without sending pixels again.
  if (samplingDirty_) d->SetSampling(gpu_.id, filter_, wrap_), samplingDirty_ = false;
  return gpu_.id;
}

codec::Result<codec::Bytes> Texture2D::EncodeToPNG() const {
  codec::Image image;
  image.width = static_cast<uint32_t>(width_);
  image.height = static_cast<uint32_t>(height_);
  image.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
  for (int y = 0; y < height_; ++y) {
    // Row y lands at height - 1 - y: in a texture 4 high, row 0 becomes the PNG's row 3.
    uint8_t* row = &image.rgba[static_cast<size_t>(height_ - 1 - y) * width_ * 4];
    for (int x = 0; x < width_; ++x) {
      if (format_ == TextureFormat::RGBA8) {
        std::memcpy(row + x * 4, &data_[(static_cast<size_t>(y) * width_ + x) * 4], 4);
      } else {
        const Colour c = GetPixel(x, y);
        row[x * 4 + 0] = ToByte(c.r), row[x * 4 + 1] = ToByte(c.g), row[x * 4 + 2] = ToByte(c.b);
        row[x * 4 + 3] = ToByte(c.a);
      }
    }
  }
  return codec::PngEncode(image);
}

bool Texture2D::LoadImage(codec::ByteSpan png, std::string* error, const codec::PngLimits& limits) {
  auto decoded = codec::PngDecode(png, limits);
  if (!decoded) {
    if (error) *error = decoded.Error();
    return false;
  }
  const codec::Image& image = decoded.Value();
  // Only after decoding has succeeded, since this erases the old pixels. The loops below rely on
  // the new size; the format stays.
  Resize(static_cast<int>(image.width), static_cast<int>(image.height));
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = &image.rgba[static_cast<size_t>(height_ - 1 - y) * width_ * 4];
    for (int x = 0; x < width_; ++x) {
      if (format_ == TextureFormat::RGBA8)
        std::memcpy(&data_[(static_cast<size_t>(y) * width_ + x) * 4], row + x * 4, 4);
      else
        SetPixel(x, y, Colour(row[x * 4] / 255.0f, row[x * 4 + 1] / 255.0f, row[x * 4 + 2] / 255.0f,
                              row[x * 4 + 3] / 255.0f));
    }
  }
  Apply();
  return true;
}

void Texture2D::ReadPixels(const PixelRect& source, int destX, int destY) {
  RenderDevice* d = RenderDevice::Current();
  if (!d || source.width <= 0 || source.height <= 0) return;
  RenderTargetId target;
  // With no active target the id stays default, which selects the back buffer.
  if (auto a = RenderTexture::active()) target = a->Target();
  // Read in floats either way so that half-float targets keep their range.
  std::vector<float> pixels(static_cast<size_t>(source.width) * source.height * 4);
  d->ReadPixels(target, source, TextureFormat::RGBAHalf, pixels.data());
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x) {
      const float* p = &pixels[(static_cast<size_t>(y) * source.width + x) * 4];
      // SetPixel ignores what falls outside this texture and clamps to 0..1 for RGBA8; Apply is
      // still needed to send the result.
      SetPixel(destX + x, destY + y, Colour(p[0], p[1], p[2], p[3]));
    }
}

// ---- RenderTexture

RenderTexture::RenderTexture(int width, int height, int depthBits, TextureFormat format)
    : Texture(width, height, format), depthBits_(depthBits) {}

RenderTexture::~RenderTexture() { Release(); }

void RenderTexture::Release() {
  if (target_.Valid()) RenderDevice::Current()->DestroyRenderTarget(target_.id);
  // Lets a later Target call make a new one, so a released texture can be used again.
  target_ = {};
}

RenderTargetId RenderTexture::Target() {
  RenderDevice* d = RenderDevice::Current();
  if (!d) return {};
  if (!target_.Valid()) {
    target_ = {d->CreateRenderTarget(width_, height_, format_), RenderDevice::CurrentGeneration()};
    samplingDirty_ = true;
  }
  return target_.id;
}

TextureId RenderTexture::Gpu() {
  const RenderTargetId t = Target();
  if (!t) return {};
  const TextureId tex = RenderDevice::Current()->RenderTargetTexture(t);
  if (samplingDirty_) RenderDevice::Current()->SetSampling(tex, filter_, wrap_), samplingDirty_ = false;
  return tex;
}

}  // namespace engine
