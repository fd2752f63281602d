// The machine world's shield: a disc whose red vertex channel holds each vertex's hit glow as
// a value that grows with time (now / 3 + glow at the moment of the hit).
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Colour;
uniform mat4 u_ViewProjection;
uniform mat4 u_Model;
out vec2 v_UV;
out vec2 v_Local;
out float v_Glow;
void main() {
  v_UV = a_UV;
  v_Local = a_Position.xy;
  v_Glow = a_Colour.r;
  gl_Position = u_ViewProjection * u_Model * vec4(a_Position, 1.0);
}
