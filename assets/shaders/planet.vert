// Planet chunks: grid-space position for lighting and grain, splat texture coordinates.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Colour;
uniform mat4 u_ViewProjection;
uniform mat4 u_Model;
out vec2 v_UV;
out vec2 v_Local;
out float v_Edge;
void main() {
  v_UV = a_UV;
  v_Local = a_Position.xy;
  v_Edge = a_Position.z * 10.0;  // 1 on surface points, 0 on cell corners
  // Edge vertices sit at z 0.1 only to stay apart in the de-duplication map; draw them flat.
  gl_Position = u_ViewProjection * u_Model * vec4(a_Position.xy, 0.0, 1.0);
}
