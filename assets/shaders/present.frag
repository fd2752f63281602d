// Brings the HDR world into the screen's range. Colours up to the knee pass unchanged, so the
// game looks the same with HDR on and off; brighter ones roll off smoothly towards 1 instead of
// clipping. The curve runs on the brightest channel and scales all three by it, so a hot glow
// keeps its hue rather than bleaching channel by channel.
uniform sampler2D _MainTex;
in vec2 v_UV;
out vec4 o_Colour;
const float kKnee = 0.8;
void main() {
  vec4 c = texture(_MainTex, v_UV);
  vec3 rgb = max(c.rgb, vec3(0.0));
  float m = max(rgb.r, max(rgb.g, rgb.b));
  if (m > kKnee) {
    float over = (m - kKnee) / (1.0 - kKnee);
    float mapped = kKnee + (1.0 - kKnee) * (1.0 - exp(-over));
    rgb *= mapped / m;
  }
  o_Colour = vec4(rgb, 1.0);
}
