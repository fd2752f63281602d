// Planet chunks. _Colours is the body's surface paint; _SplatMap carries heat in green (hot
// orange to white) and the second channel in blue (shade); _HighlightScale is half the map
// width, so the body lights like a sphere around its grid centre even as pieces drift off;
// _ShatterAmount makes the body glow and its shatter lines (_ShatterMap) burn before it breaks.
uniform sampler2D _Colours;
uniform sampler2D _SplatMap;
uniform sampler2D _ShatterMap;
uniform float _HighlightScale;
uniform float _ShatterAmount;
uniform vec4 u_Time;
in vec2 v_UV;
in vec2 v_Local;
in float v_Edge;
out vec4 o_Colour;

float hash(vec2 p) {
  return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

float grain(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  float a = hash(i), b = hash(i + vec2(1.0, 0.0)), c = hash(i + vec2(0.0, 1.0)), d = hash(i + vec2(1.0, 1.0));
  return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

vec3 heatGlow(float h) {
  vec3 deep = vec3(0.55, 0.05, 0.0);
  vec3 orange = vec3(1.0, 0.42, 0.05);
  vec3 white = vec3(1.0, 0.95, 0.8);
  return h < 0.5 ? mix(deep, orange, h * 2.0) : mix(orange, white, clamp((h - 0.5) * 2.0, 0.0, 1.0));
}

void main() {
  vec3 paint = texture(_Colours, v_UV).rgb;
  vec4 splat = texture(_SplatMap, v_UV);
  float scale = max(_HighlightScale, 1.0);

  // Fine grain for close-ups, fading out as it would alias when zoomed out.
  float fine = grain(v_Local * 3.0) * 0.6 + grain(v_Local * 9.0) * 0.4;
  float detail = clamp(1.0 - fwidth(v_Local.x) * 2.0, 0.0, 1.0);
  paint *= mix(1.0, 0.85 + 0.3 * fine, detail);

  // Sphere lighting from the upper left, with a soft rim.
  vec2 q = v_Local / scale;
  float r2 = dot(q, q);
  vec3 n = normalize(vec3(q, sqrt(max(1.0 - min(r2, 1.0), 0.04))));
  float light = 0.35 + 0.75 * max(dot(n, normalize(vec3(-0.5, 0.6, 0.75))), 0.0);
  float rim = smoothstep(0.8, 1.0, sqrt(r2)) * 0.25;
  vec3 colour = paint * light * mix(0.72, 1.12, splat.b) + rim * paint;

  float heat = clamp(splat.g, 0.0, 1.6);
  vec3 glow = heatGlow(clamp(heat / 1.2, 0.0, 1.0));
  // A darker crust along every surface, warm where the surface was hit.
  colour *= mix(1.0, 0.62, v_Edge);
  float hot = smoothstep(0.06, 0.75, heat);
  colour = mix(colour, glow, hot * 0.85) + glow * smoothstep(0.4, 1.3, heat) * 0.7;

  if (_ShatterAmount > 0.0) {
    float pulse = 0.75 + 0.25 * sin(u_Time.x * (6.0 + 14.0 * _ShatterAmount));
    float line = texture(_ShatterMap, v_UV).r;
    colour = mix(colour, heatGlow(0.4 + 0.6 * _ShatterAmount), _ShatterAmount * 0.35 * pulse);
    colour += heatGlow(0.6 + 0.4 * _ShatterAmount) * line * smoothstep(0.0, 0.6, _ShatterAmount) * 1.6 * pulse;
  }
  o_Colour = vec4(colour, 1.0);
}
