// Interface quads in screen pixels. The position's z packs the shape: mode, corner radius
// and ring thickness in whole pixels (see engine/ui/DrawList.h).
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Colour;
uniform mat4 u_ViewProjection;
out vec2 v_UV;
out vec4 v_Colour;
flat out vec3 v_Shape;
void main() {
  float code = a_Position.z;
  float thickness = floor(code / 8192.0);
  float rest = code - thickness * 8192.0;
  float radius = floor(rest / 8.0);
  v_Shape = vec3(rest - radius * 8.0, radius, thickness);
  v_UV = a_UV;
  v_Colour = a_Colour;
  gl_Position = u_ViewProjection * vec4(a_Position.xy, 0.0, 1.0);
}
