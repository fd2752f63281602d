// The space background: a quad behind the play field (the camera rig scales it with the zoom).
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Colour;
uniform mat4 u_ViewProjection;
uniform mat4 u_Model;
out vec2 v_World;
void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_World = world.xy;
  gl_Position = u_ViewProjection * world;
}
