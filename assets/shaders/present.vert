// Draws the world target over a quad given in clip space.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Colour;
out vec2 v_UV;
void main() {
  v_UV = a_UV;
  gl_Position = vec4(a_Position, 1.0);
}
