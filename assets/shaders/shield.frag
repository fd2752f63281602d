uniform float _Activation;
uniform vec4 _ShieldColour;
in float v_Glow;
in float v_Rim;
out vec4 o_Colour;
void main() {
  // A thin bright rim over a faint body; hits flare towards white.
  float rim = pow(v_Rim, 5.0);
  float body = 0.06 + 0.55 * rim;
  vec3 colour = mix(_ShieldColour.rgb, vec3(1.0), v_Glow * 0.6);
  float a = min(body + v_Glow * 1.1, 1.0) * _Activation * _ShieldColour.a;
  o_Colour = vec4(colour, a);
}
