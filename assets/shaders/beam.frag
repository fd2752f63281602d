// A white-hot core inside a coloured glow across the ribbon's width; the vertex colour carries
// the glow colour and the fade along the beam.
uniform vec4 _Colour;
in vec2 v_UV;
in vec4 v_Colour;
out vec4 o_Colour;
void main() {
  float x = (v_UV.y - 0.5) * 2.0;
  float core = exp(-x * x * 18.0);
  float glow = exp(-x * x * 3.0);
  vec3 rgb = mix(v_Colour.rgb * _Colour.rgb, vec3(1.0), core * 0.85);
  float alpha = clamp(core + glow * 0.55, 0.0, 1.0) * v_Colour.a * _Colour.a;
  o_Colour = vec4(rgb, alpha);
}
