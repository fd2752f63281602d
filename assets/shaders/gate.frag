// A slow swirl of light inside the ring; for 0.8 s after something travels ("_ObjectTravel"
// is the game time the flash ends) a ripple spreads from where it went through ("_TravelPos").
uniform float _ObjectTravel;
uniform vec4 _TravelPos;
uniform vec4 _PortalColour;
uniform vec4 u_Time;
in float v_Rim;
in vec2 v_World;
in vec2 v_Local;
out vec4 o_Colour;
void main() {
  float angle = atan(v_Local.y, v_Local.x);
  float swirl = 0.5 + 0.5 * sin(angle * 3.0 - v_Rim * 9.0 + u_Time.x * 2.2);
  float body = mix(0.18, 0.55, swirl) * (0.35 + 0.65 * v_Rim);
  float left = clamp((_ObjectTravel - u_Time.x) / 0.8, 0.0, 1.0);
  float d = length(v_World - _TravelPos.xy);
  float ripple = left * smoothstep(1.6, 0.0, abs(d - (1.0 - left) * 7.0));
  vec3 colour = mix(_PortalColour.rgb, vec3(1.0), clamp(ripple + pow(v_Rim, 6.0) * 0.5, 0.0, 1.0));
  o_Colour = vec4(colour, clamp(body + ripple, 0.0, 1.0) * _PortalColour.a);
}
