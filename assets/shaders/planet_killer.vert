// The planet killer's hull and blades: sprites batched in world space, the position kept for
// the warp's bands.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Colour;
uniform mat4 u_ViewProjection;
uniform mat4 u_Model;
out vec2 v_Local;
out vec2 v_UV;
out vec4 v_Colour;
void main() {
  v_Local = a_Position.xy;
  v_UV = a_UV;
  v_Colour = a_Colour;
  gl_Position = u_ViewProjection * u_Model * vec4(a_Position, 1.0);
}
