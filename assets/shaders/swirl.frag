// A disc that spins inwards: arms of _RingColour winding round a core of _CoreColour that
// covers _CoreSize of the radius (a black core swallows the light behind it, a bright one
// glows). _Spin turns the arms, radians a second; _Colour's alpha fades the whole disc.
uniform vec4 _Colour;
uniform vec4 _CoreColour;
uniform vec4 _RingColour;
uniform float _CoreSize;
uniform float _Spin;
uniform vec4 u_Time;
in vec2 v_UV;
in vec4 v_Colour;
out vec4 o_Colour;

void main() {
  vec2 p = v_UV * 2.0 - 1.0;
  float r = length(p);
  if (r >= 1.0) discard;
  float a = atan(p.y, p.x);
  float t = u_Time.x * _Spin;
  // Logarithmic arms: the same twist at every scale, so the swirl seems to fall inwards.
  float arms = 0.5 + 0.5 * sin(a * 3.0 + log(max(r, 0.02)) * 7.0 + t);
  float fine = 0.5 + 0.5 * sin(a * 7.0 - log(max(r, 0.02)) * 11.0 + t * 1.7);
  float band = smoothstep(1.0, 0.45, r) * smoothstep(_CoreSize * 0.8, _CoreSize * 1.35, r);
  float glow = band * (0.35 + 0.65 * arms) * (0.75 + 0.25 * fine);
  // A thin bright rim where the light circles the core.
  float rim = exp(-pow((r - _CoreSize * 1.12) / (0.05 + 0.1 * _CoreSize), 2.0));
  vec3 ring = _RingColour.rgb * (glow * 1.4 + rim * 1.2);
  float core = 1.0 - smoothstep(_CoreSize * 0.85, _CoreSize * 1.05, r);
  vec3 rgb = mix(ring, _CoreColour.rgb, core * _CoreColour.a);
  float alpha = clamp(max(glow * 1.2 + rim, core * _CoreColour.a), 0.0, 1.0) * smoothstep(1.0, 0.8, r);
  o_Colour = vec4(rgb, alpha) * vec4(1.0, 1.0, 1.0, _Colour.a * v_Colour.a);
}
