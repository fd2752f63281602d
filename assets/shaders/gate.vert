// Gate portals: the vertex colour's green channel is how far out the vertex lies (0 centre,
// 1 rim); positions are passed on in world space for the travel flash.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Colour;
uniform mat4 u_ViewProjection;
uniform mat4 u_Model;
out float v_Rim;
out vec2 v_World;
out vec2 v_Local;
void main() {
  v_Rim = a_Colour.g;
  v_Local = a_Position.xy;
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_World = world.xy;
  gl_Position = u_ViewProjection * world;
}
