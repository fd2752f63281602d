#pragma once
// Plain types shared by the render device and the resources that live on it.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/render/Colour.h"

namespace engine {

// Device objects, one number space per kind: each kind counts its slots from 1 and 0 is
// "none" (for a render target, the back buffer). Resources keep these, never GL names, and
// the types keep a mesh's id from being bound as a texture.
template <class Kind>
struct GpuId {
  uint32_t value = 0;
  constexpr GpuId() = default;
  constexpr explicit GpuId(uint32_t v) : value(v) {}
  constexpr explicit operator bool() const { return value != 0; }
  friend constexpr bool operator==(GpuId, GpuId) = default;
};
using TextureId = GpuId<struct TextureKind>;
using MeshId = GpuId<struct MeshKind>;
using RenderTargetId = GpuId<struct RenderTargetKind>;
using ProgramId = GpuId<struct ProgramKind>;

enum class TextureFormat : uint8_t { RGBA8, RGBAHalf };
enum class FilterMode : uint8_t { Point, Bilinear };
enum class WrapMode : uint8_t { Clamp, Repeat };
enum class BlendMode : uint8_t { Opaque, Alpha, Additive, Premultiplied };

// Pixel rectangle: x, y from the bottom-left corner.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The one vertex layout every engine draw uses.
struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec2 uv{0.0f};
  Colour colour{1.0f};
};
static_assert(sizeof(Vertex) == 9 * sizeof(float), "Vertex must stay tightly packed for upload");

}  // namespace engine
