// Parallax star layers over drifting nebula colours. _MoveAmount is the camera's position and
// _ZoomScale its orthographic size: far layers follow both less than near ones, so the field
// seems deep. _SpaceColour1..3 tint the nebula (alpha 0 keeps the built-in palette) and
// _SpaceOffset moves it. _BorderSize is the play area's radius: the border ring is drawn there
// and space beyond it is dimmed (0 draws no ring). _Grid_Colour and _Grid_Intensity are the
// player's grid: lines every 10 units with a stronger one every 50, thinning out as the view
// zooms away so they never turn into a wash (intensity 0 or a colour of alpha 0 hides it).
uniform vec4 _MoveAmount;
uniform vec4 _Grid_Colour;
uniform float _Grid_Intensity;
uniform vec4 _SpaceOffset;
uniform float _BorderSize;
uniform float _ZoomScale;
uniform vec4 _SpaceColour1;
uniform vec4 _SpaceColour2;
uniform vec4 _SpaceColour3;
uniform vec4 u_Time;
in vec2 v_World;
out vec4 o_Colour;

float Hash12(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}

vec3 Hash32(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
  p3 += dot(p3, p3.yxz + 33.33);
  return fract((p3.xxy + p3.yzz) * p3.zyx);
}

float ValueNoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  float a = Hash12(i);
  float b = Hash12(i + vec2(1.0, 0.0));
  float c = Hash12(i + vec2(0.0, 1.0));
  float d = Hash12(i + vec2(1.0, 1.0));
  return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float Fbm(vec2 p) {
  float sum = 0.0;
  float amplitude = 0.5;
  for (int i = 0; i < 5; ++i) {
    sum += amplitude * ValueNoise(p);
    p = p * 2.03 + vec2(17.1, 9.7);
    amplitude *= 0.5;
  }
  return sum;
}

// One layer of stars on a jittered grid; `cell` in layer units, `size` the star radius.
float Stars(vec2 p, float cell, float density, float size, float twinkleSeed) {
  vec2 id = floor(p / cell);
  float light = 0.0;
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) {
      vec2 c = id + vec2(float(x), float(y));
      vec3 h = Hash32(c);
      if (h.x > density) continue;
      vec2 centre = (c + 0.15 + 0.7 * h.yz) * cell;
      float d = length(p - centre);
      float twinkle = 0.75 + 0.25 * sin(u_Time.x * (1.0 + 3.0 * h.y) + twinkleSeed + 6.2831 * h.z);
      light += smoothstep(size, 0.0, d) * (0.4 + 0.6 * h.y) * twinkle;
    }
  }
  return light;
}

// Anti-aliased lines of a square grid of `cell` units, fading out once a cell is under a few pixels.
float GridLines(vec2 p, float cell) {
  vec2 g = p / cell;
  vec2 w = max(fwidth(g), vec2(1e-5));
  vec2 d = abs(fract(g - 0.5) - 0.5) / w;
  float line = 1.0 - min(min(d.x, d.y), 1.0);
  float visible = 1.0 - smoothstep(0.08, 0.25, max(w.x, w.y));
  return line * visible;
}

vec3 Palette(vec4 chosen, vec3 fallback) { return chosen.a > 0.0 ? chosen.rgb : fallback; }

void main() {
  float zoom = max(_ZoomScale, 1.0);
  // Offset from the view's centre in view heights, so layers can zoom at their own rate.
  vec2 view = (v_World - _MoveAmount.xy) / zoom;

  vec3 c1 = Palette(_SpaceColour1, vec3(0.035, 0.02, 0.09));
  vec3 c2 = Palette(_SpaceColour2, vec3(0.20, 0.06, 0.30));
  vec3 c3 = Palette(_SpaceColour3, vec3(0.02, 0.22, 0.34));

  vec2 nebulaP = view * 100.0 * pow(zoom / 100.0, 0.15) + _MoveAmount.xy * 0.08 + _SpaceOffset.xy;
  float n1 = Fbm(nebulaP * 0.006 + vec2(u_Time.x * 0.002, 0.0));
  float n2 = Fbm(nebulaP * 0.011 + vec2(5.3, -2.1) - vec2(0.0, u_Time.x * 0.003));
  vec3 colour = c1;
  colour = mix(colour, c2, smoothstep(0.45, 0.85, n1) * 0.8);
  colour = mix(colour, c3, smoothstep(0.5, 0.9, n2) * 0.6);

  // Far, middle and near star layers: each scrolls and zooms with a larger share of the camera.
  const float depths[3] = float[3](0.12, 0.3, 0.55);
  const float cells[3] = float[3](5.0, 9.0, 16.0);
  const float sizes[3] = float[3](0.35, 0.55, 0.8);
  float stars = 0.0;
  for (int i = 0; i < 3; ++i) {
    float d = depths[i];
    vec2 p = view * 100.0 * pow(zoom / 100.0, d) + _MoveAmount.xy * d;
    stars += Stars(p, cells[i], 0.35 + 0.1 * float(i), sizes[i], float(i) * 1.7);
  }
  vec3 starColour = mix(vec3(0.75, 0.85, 1.0), vec3(1.0, 0.92, 0.8), Hash12(floor(v_World)));
  colour += starColour * stars;

  float gridStrength = clamp(_Grid_Intensity, 0.0, 1.0) * clamp(_Grid_Colour.a, 0.0, 1.0);
  if (gridStrength > 0.0) {
    float grid = max(GridLines(v_World, 10.0) * 0.55, GridLines(v_World, 50.0));
    colour += _Grid_Colour.rgb * grid * gridStrength * 0.6;
  }

  if (_BorderSize > 0.0) {
    float r = length(v_World);
    float pixel = max(fwidth(r), 1e-4);
    float d = r - _BorderSize;
    // Beyond the border space is dimmed, so the edge of the play area reads at any zoom.
    colour *= mix(1.0, 0.55, smoothstep(0.0, 12.0 * pixel, d));
    vec3 ringColour = vec3(0.38, 0.68, 1.0);
    float line = smoothstep(1.6 * pixel, 0.4 * pixel, abs(d));
    float glow = exp(-abs(d) / (10.0 * pixel)) * 0.35 + exp(-max(d, 0.0) / (0.04 * zoom)) * step(0.0, d) * 0.12;
    // Faint dashes along the ring, fixed to the world.
    float dash = 0.6 + 0.4 * step(0.5, fract(atan(v_World.y, v_World.x) * _BorderSize / 12.0));
    colour += ringColour * (line * dash + glow);
  }
  o_Colour = vec4(colour, 1.0);
}
