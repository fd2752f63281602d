// "_Damage" is the damage taken so far over the part's starting hit points: the skin darkens
// and smoulders towards 1, and glowing wounds pulse on it.
uniform float _Damage;
uniform vec4 u_Time;
in vec2 v_UV;
in vec4 v_Colour;
out vec4 o_Colour;
void main() {
  float across = 2.0 * v_UV.y - 1.0;
  float shade = 0.55 + 0.45 * sqrt(max(1.0 - across * across, 0.0));
  // Fine rings around the body.
  float rings = 0.92 + 0.08 * sin(v_UV.x * 40.0);
  vec3 skin = v_Colour.rgb * shade * rings;
  float damage = clamp(_Damage, 0.0, 1.0);
  float wounds = smoothstep(0.55, 0.9, sin(v_UV.x * 23.0 + v_UV.y * 17.0) * 0.5 + 0.5) * damage;
  float pulse = 0.75 + 0.25 * sin(u_Time.x * 9.0);
  vec3 burnt = mix(skin, skin * vec3(0.55, 0.25, 0.2), damage * 0.8);
  vec3 colour = burnt + vec3(1.0, 0.35, 0.08) * wounds * pulse;
  o_Colour = vec4(colour, v_Colour.a);
}
