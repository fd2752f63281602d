// "_ShieldColour" follows the remaining hit points; "_Activation" runs 0 (up) to 1 (down) and
// fades the whole shield. A hit glows white and fades over three seconds.
uniform vec4 _ShieldColour;
uniform float _Activation;
uniform vec4 u_Time;
in vec2 v_UV;
in vec2 v_Local;
in float v_Glow;
out vec4 o_Colour;

// Distance to the nearest edge of a hexagonal cell (0 on the edge).
float HexEdge(vec2 p) {
  const vec2 s = vec2(1.0, 1.7320508);
  vec2 a = mod(p, s) - s * 0.5;
  vec2 b = mod(p - s * 0.5, s) - s * 0.5;
  vec2 g = dot(a, a) < dot(b, b) ? a : b;
  g = abs(g);
  return 0.5 - max(dot(g, s * 0.5), g.x);
}

void main() {
  float r = v_UV.x;
  float rim = smoothstep(0.5, 1.0, r);
  float edge = 1.0 - smoothstep(0.975, 1.0, r);
  float hex = 1.0 - smoothstep(0.0, 0.06, HexEdge(v_Local / 7.0));
  float shimmer = 0.85 + 0.15 * sin(u_Time.x * 1.7 + r * 18.0);
  float glow = clamp(v_Glow - u_Time.x / 3.0, 0.0, 1.0);
  float up = 1.0 - clamp(_Activation, 0.0, 1.0);
  float alpha = (0.025 + 0.5 * rim * rim + hex * 0.16 * rim) * shimmer + glow * 0.55;
  vec3 colour = _ShieldColour.rgb * (0.7 + 0.8 * rim) + mix(_ShieldColour.rgb, vec3(1.0), 0.6) * glow * 0.8;
  o_Colour = vec4(colour, clamp(alpha, 0.0, 1.0) * edge * up * _ShieldColour.a);
}
