#pragma once
// The play area every scenario sits in until scenarios set borders of their own: a disc about
// the origin, which the camera can pan over and the navigation grid covers.
namespace PlayArea {
inline constexpr float kRadius = 250.0f;
}
