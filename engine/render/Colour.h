#pragma once
// Colours are linear RGBA floats; 8-bit storage is converted at the texture boundary.
#include <glm/glm.hpp>

namespace engine {

using Colour = glm::vec4;

namespace colours {
inline constexpr Colour white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Colour black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Colour clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Colour red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Colour green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Colour blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Colour grey{0.5f, 0.5f, 0.5f, 1.0f};
}  // namespace colours

}  // namespace engine
