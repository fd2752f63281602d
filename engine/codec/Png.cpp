/*
 * Converts PNG data in memory to 8-bit RGBA pixels and back through libpng. Decoding runs in three
 * guarded stages: header, transforms, pixels. The size checks sit between the first two, so no
 * pixel memory is allocated for a header that fails them. Encoding checks its arguments, then
 * writes in one guarded stage that appends to a byte vector. A state struct per call carries the
 * libpng handles, the read position or output, and the error text; the stages return just true or
 * false, and the caller builds the Failure and frees the handles.
 */
#include "engine/codec/Png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

// libpng reports errors by longjmp. Every function below that calls setjmp keeps only
// trivially destructible state in its frame, so the jump can never skip a destructor; the
// C++ objects live one frame up, in functions that libpng never jumps across.

namespace engine::codec {
namespace {

// A fixed array needs no allocation and no destructor, so it can be filled while libpng is failing
// and read after the jump.
struct ErrorText {
  char message[200];
};

// libpng does not allow an error handler to return, so this keeps the message and jumps to the
// setjmp of the stage now running, which then returns false.
void OnError(png_structp png, png_const_charp message) {
  auto* text = static_cast<ErrorText*>(png_get_error_ptr(png));
  std::snprintf(text->message, sizeof text->message, "%s", message != nullptr ? message : "unknown error");
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

// The check subtracts rather than adds: position never exceeds size, so the difference cannot
// wrap. With size 100 and position 90, a request for 12 bytes fails before anything is copied.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->size - reader->position < count) png_error(png, "truncated data");
  std::memcpy(out, reader->data + reader->position, count);
  reader->position += count;
}

// Lives in the frame of PngDecode and is reached by pointer, so what a stage stored before a jump
// is still there afterwards.
struct DecodeState {
  png_structp png;
  png_infop info;
  MemoryReader reader;
  ErrorText error;
  png_uint_32 width;
  png_uint_32 height;
  std::uint32_t storedBits;  // per pixel, as stored in the file
};

// Deflate packs at most 258 bytes into about 2 bits: no stream is smaller than its content
// divided by this, so a header that claims more than the file can hold is refused before
// the pixels are allocated.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

bool ReadHeader(DecodeState* s) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_read_fn(s->png, &s->reader, ReadFromMemory);
  png_read_info(s->png, s->info);
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(s->png, s->info, &s->width, &s->height, &depth, &colourType, &interlace, nullptr, nullptr);
  // Counted before any transform is set: 8-bit RGB gives 8 * 3 = 24, a 1-bit palette image gives
  // 1.
  s->storedBits = static_cast<std::uint32_t>(depth) * png_get_channels(s->png, s->info);
  return true;
}

// Only after the size is checked: updating the info allocates row buffers.
bool SetUpTransforms(DecodeState* s) {
  // The jump buffer set by ReadHeader refers to a frame that has already returned, so each stage
  // must set its own before it calls into libpng again.
  if (setjmp(png_jmpbuf(s->png))) return false;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(s->png, s->info, &s->width, &s->height, &depth, &colourType, &interlace, nullptr, nullptr);
  const bool hasTransparency = png_get_valid(s->png, s->info, PNG_INFO_tRNS) != 0;
  if (depth == 16) png_set_scale_16(s->png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s->png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(s->png);
  if (hasTransparency) png_set_tRNS_to_alpha(s->png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s->png);
  // Opaque images get a constant 0xff as fourth byte; the others take their alpha from the file or
  // from the transparency chunk.
  if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency) png_set_filler(s->png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(s->png);
  png_read_update_info(s->png, s->info);
  // The caller allocates width * 4 bytes a row, so any other row size must stop here, before
  // pixels are written. The error jumps to the setjmp above.
  if (png_get_rowbytes(s->png, s->info) != static_cast<png_size_t>(s->width) * 4)
    png_error(s->png, "unsupported pixel layout");
  return true;
}

bool ReadPixels(DecodeState* s, png_bytep* rows) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_read_image(s->png, rows);
  // Reads on to the end chunk, so a file cut off after its pixel data also fails.
  png_read_end(s->png, nullptr);
  return true;
}

struct WriteState {
  png_structp png;
  png_infop info;
  ErrorText error;
  Bytes* out;
  bool outOfMemory;
};

// An exception must not pass through libpng's C frames, so running out of memory becomes a flag
// and then a libpng error.
void WriteToMemory(png_structp png, png_bytep data, png_size_t count) {
  auto* s = static_cast<WriteState*>(png_get_io_ptr(png));
  try {
    s->out->insert(s->out->end(), data, data + count);
  } catch (const std::bad_alloc&) {
    s->outOfMemory = true;
  }
  // Outside the catch block: the jump must not leave an exception half handled.
  if (s->outOfMemory) png_error(png, "out of memory");
}

// With a null flush callback libpng would fall back to its stdio one, which takes the io pointer
// for a FILE.
void FlushMemory(png_structp) {}

bool WriteImage(WriteState* s, png_uint_32 width, png_uint_32 height, png_bytep* rows, int level) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_write_fn(s->png, s, WriteToMemory, FlushMemory);
  png_set_compression_level(s->png, level);
  png_set_IHDR(s->png, s->info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(s->png, s->info);
  png_write_image(s->png, rows);
  png_write_end(s->png, nullptr);
  return true;
}

}  // namespace

Result<Image> PngDecode(ByteSpan data, const PngLimits& limits) {
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) return Fail("PNG: not a PNG file");

  // Zeroed, so the error text is empty until something fails and failWith("out of memory") appends
  // nothing to it.
  DecodeState s{};
  s.reader = MemoryReader{data.data(), data.size(), 0};
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s.error, OnError, OnWarning);
  if (s.png == nullptr) return Fail("PNG: cannot create decoder");
  s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) {
    png_destroy_read_struct(&s.png, nullptr, nullptr);
    return Fail("PNG: cannot create decoder");
  }

  // Frees the decoder, so it must be the last use of it on a path. The prefix goes before whatever
  // text is in s.error.
  const auto failWith = [&s](const char* what) -> Failure {
    std::string message = std::string("PNG: ") + what + s.error.message;
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    return Fail(std::move(message));
  };

  if (!ReadHeader(&s)) return failWith("");
  // The product is taken in 64 bits. At the default limits 16384 x 16384 passes both side checks
  // but fails on its 268435456 pixels.
  if (s.width == 0 || s.height == 0 || s.width > limits.maxWidth || s.height > limits.maxHeight ||
      std::uint64_t{s.width} * s.height > limits.maxPixels) {
    std::snprintf(s.error.message, sizeof s.error.message, "%ux%u (at most %ux%u, %llu pixels)", s.width, s.height,
                  limits.maxWidth, limits.maxHeight, static_cast<unsigned long long>(limits.maxPixels));
    return failWith("image size over the limit: ");
  }
  // Unfiltered rows: one filter byte each plus the packed samples.
  const std::uint64_t rawBytes = std::uint64_t{s.height} * ((std::uint64_t{s.width} * s.storedBits + 7) / 8 + 1);
  // For 1000 x 1000 at 32 stored bits the rows take 1000 * (4000 + 1) = 4001000 bytes, so a file
  // under 3877 bytes is refused.
  if (rawBytes > std::uint64_t{data.size()} * kMaxDeflateRatio) {
    std::snprintf(s.error.message, sizeof s.error.message, "%ux%u in %zu bytes", s.width, s.height, data.size());
    return failWith("header claims more pixels than the file holds: ");
  }
  if (!SetUpTransforms(&s)) return failWith("");

  Image image;
  std::vector<png_bytep> rows;
  try {
    image.rgba.resize(std::size_t{s.width} * s.height * 4);
    rows.resize(s.height);
  } catch (const std::bad_alloc&) {
    return failWith("out of memory");
  }
  for (png_uint_32 y = 0; y < s.height; ++y) rows[y] = image.rgba.data() + std::size_t{y} * s.width * 4;
  if (!ReadPixels(&s, rows.data())) return failWith("");
  image.width = s.width;
  image.height = s.height;
  png_destroy_read_struct(&s.png, &s.info, nullptr);
  return image;
}

Result<Bytes> PngEncode(const Image& image, int compressionLevel) {
  if (image.width == 0 || image.height == 0) return Fail("PNG: cannot encode an empty image");
  // The row pointers below rely on this: a 2 x 3 image must have exactly 24 bytes.
  if (image.rgba.size() != std::size_t{image.width} * image.height * 4)
    return Fail("PNG: pixel buffer size does not match " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + " RGBA");
  if (compressionLevel < 0 || compressionLevel > 9) return Fail("PNG: compression level must be 0 to 9");

  Bytes out;
  std::vector<png_bytep> rows;
  try {
    rows.resize(image.height);
  } catch (const std::bad_alloc&) {
    return Fail("PNG: out of memory");
  }
  // libpng only reads through these row pointers when writing.
  auto* pixels = const_cast<png_bytep>(image.rgba.data());
  for (std::uint32_t y = 0; y < image.height; ++y) rows[y] = pixels + std::size_t{y} * image.width * 4;

  WriteState s{};
  s.out = &out;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s.error, OnError, OnWarning);
  if (s.png == nullptr) return Fail("PNG: cannot create encoder");
  s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) {
    png_destroy_write_struct(&s.png, nullptr);
    return Fail("PNG: cannot create encoder");
  }
  const bool ok = WriteImage(&s, image.width, image.height, rows.data(), compressionLevel);
  png_destroy_write_struct(&s.png, &s.info);
  if (!ok) return Fail(std::string("PNG: ") + s.error.message);
  return out;
}

}  // namespace engine::codec
