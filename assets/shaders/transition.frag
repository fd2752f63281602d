// The scene-change cover. As "_TransitionAmount" runs from 0 to 1 a circle of the scene closes
// to nothing behind a glowing rim; from 1 to 2 it opens again.
uniform float _TransitionAmount;
uniform vec4 _ScreenSize;  // the covered square's side in pixels, twice
uniform vec4 _Colour;      // the cover
uniform vec4 _RimColour;
in vec2 v_UV;
in vec4 v_Colour;
out vec4 o_Colour;
void main() {
  float open = _TransitionAmount <= 1.0 ? 1.0 - _TransitionAmount : _TransitionAmount - 1.0;
  open = clamp(open, 0.0, 1.0);
  vec2 p = (v_UV - 0.5) * _ScreenSize.xy;
  float d = length(p);
  float side = max(_ScreenSize.x, _ScreenSize.y);
  // 0.75 of the side clears the corners (half the diagonal is 0.71); edge and rim scale with
  // the screen, and a closed circle covers everything.
  float r = open * open * 0.75 * side;
  float edge = max(1.0, side / 400.0);
  float cover = smoothstep(r - 2.0 * edge, r, d);
  float rim = exp(-abs(d - r) / (side / 90.0)) * smoothstep(0.0, 0.04, open);
  vec3 c = _Colour.rgb * cover + _RimColour.rgb * rim;
  o_Colour = vec4(c, clamp(cover + rim, 0.0, 1.0)) * v_Colour;
}
