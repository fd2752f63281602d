// "_Warp" is how far the ship is still in its warp, 0 solid to 1 gone: the hull breaks into
// shimmering bands that fade and burn blue as it rises.
uniform sampler2D _MainTex;
uniform float _Warp;
uniform vec4 u_Time;
in vec2 v_Local;
in vec2 v_UV;
in vec4 v_Colour;
out vec4 o_Colour;
void main() {
  vec4 texel = texture(_MainTex, v_UV) * v_Colour;
  if (texel.a <= 0.0) discard;
  float warp = clamp(_Warp, 0.0, 1.0);
  float bands = 0.5 + 0.5 * sin(v_Local.y * 3.0 - u_Time.x * 30.0);
  float keep = 1.0 - smoothstep(0.0, 1.0, warp * (0.6 + 0.8 * bands));
  vec3 colour = mix(texel.rgb, vec3(0.45, 0.75, 1.0), warp);
  o_Colour = vec4(colour, texel.a * keep);
}
