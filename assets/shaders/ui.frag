precision highp float;
uniform sampler2D _MainTex;
in vec2 v_UV;
in vec4 v_Colour;
flat in vec3 v_Shape;
out vec4 o_Colour;

float RoundBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
  int mode = int(v_Shape.x + 0.5);
  // Derivatives outside the branches: uv runs -1..1 over a solid quad, so its rate of
  // change gives the quad's half size in pixels and the corners stay one pixel soft.
  vec2 gx = vec2(dFdx(v_UV.x), dFdy(v_UV.x));
  vec2 gy = vec2(dFdx(v_UV.y), dFdy(v_UV.y));
  vec4 texel = texture(_MainTex, v_UV);
  float fw = fwidth(texel.a);
  vec4 c = v_Colour;
  if (mode == 0 || mode == 4) {
    vec2 halfSize = vec2(1.0 / max(length(gx), 1e-6), 1.0 / max(length(gy), 1e-6));
    float d = RoundBox(v_UV * halfSize, halfSize, min(v_Shape.y, min(halfSize.x, halfSize.y)));
    if (mode == 4) d = abs(d + v_Shape.z * 0.5) - v_Shape.z * 0.5;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
  } else if (mode == 1) {
    c *= texel;
  } else if (mode == 2) {
    c.a *= texel.a;
  } else {
    float w = max(fw * 0.7, 1e-3);
    c.a *= smoothstep(0.5 - w, 0.5 + w, texel.a);
  }
  if (c.a <= 0.0) discard;
  o_Colour = c;
}
