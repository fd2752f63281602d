// A swirling accretion disc around a dark core with a thin bright photon ring. Polar
// coordinates are twisted more the nearer they are to the centre, so the bands spiral inwards.
uniform vec4 u_Time;
in vec2 v_UV;
out vec4 o_Colour;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

void main() {
  vec2 p = v_UV * 2.0 - 1.0;
  float r = length(p);
  if (r > 1.0) discard;
  float a = atan(p.y, p.x);
  float t = u_Time.x;
  // Twist: inner bands turn faster.
  float swirl = a + 2.6 / (r + 0.18) - t * 0.9;
  // Noise read around a circle, so the bands join up where the angle wraps.
  vec2 q = vec2(cos(swirl), sin(swirl));
  float bands = Noise(q * 2.5 + vec2(r * 7.0, 3.1)) * 0.65 + Noise(q * 5.0 + vec2(r * 16.0 - t * 0.4, -7.3)) * 0.35;
  float core = 0.2;
  float disc = smoothstep(1.0, 0.45, r) * smoothstep(core - 0.02, core + 0.12, r);
  vec3 hot = vec3(1.0, 0.78, 0.48);
  vec3 cool = vec3(0.55, 0.28, 0.85);
  vec3 colour = mix(cool, hot, smoothstep(0.75, 0.25, r)) * (0.35 + 0.9 * bands);
  float alpha = disc * (0.35 + 0.65 * bands);
  // The photon ring just outside the core.
  float ring = exp(-pow((r - core - 0.03) / 0.018, 2.0));
  colour += vec3(1.0, 0.92, 0.75) * ring * 1.4;
  alpha = max(alpha, ring);
  // The core itself swallows the light.
  float dark = smoothstep(core + 0.01, core - 0.03, r);
  colour = mix(colour, vec3(0.0), dark);
  alpha = max(alpha, dark);
  o_Colour = vec4(colour, alpha);
}
