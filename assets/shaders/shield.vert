// Ship shields: the vertex colour's red channel is the game time until which the vertex glows,
// green how far out it lies (0 centre, 1 rim).
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Colour;
uniform mat4 u_ViewProjection;
uniform mat4 u_Model;
uniform vec4 u_Time;
out float v_Glow;
out float v_Rim;
void main() {
  // Two seconds of glow at most: full while more than two thirds of a second is left.
  v_Glow = clamp((a_Colour.r - u_Time.x) * 1.5, 0.0, 1.0);
  v_Rim = a_Colour.g;
  gl_Position = u_ViewProjection * u_Model * vec4(a_Position, 1.0);
}
