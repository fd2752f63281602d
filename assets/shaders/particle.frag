uniform sampler2D _MainTex;
uniform vec4 _Colour;
in vec2 v_UV;
in vec4 v_Colour;
out vec4 o_Colour;
void main() {
  o_Colour = texture(_MainTex, v_UV) * v_Colour * _Colour;
}
