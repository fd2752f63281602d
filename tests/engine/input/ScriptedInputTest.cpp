// The scripted source must be indistinguishable from SDL: the same moves, presses, wheel
// steps, keys and touches give the same per-frame state.
#include <gtest/gtest.h>

#include <SDL.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"

namespace {

// Passed as both the point size and the pixel size, so the scale is 1 and only the y axis has to
// be flipped.
constexpr int kW = 640, kH = 480;

// One step of the shared timeline. Push turns it into an SDL event and Script into a JSON event,
// so a new action type has to be handled in both. Positions are pixels from the bottom-left, as in
// the script format.
struct Action {
  int frame;
  std::string type;  // as in the script
  float x = 0, y = 0;
  int button = 0;
  const char* key = "";
  float steps = 0;
  int finger = 0;
};

// Pixel coordinates chosen so that SDL's normalised touch positions are exact in binary.
const std::vector<Action> kTimeline = {
    {0, "move", 160, 120},
    {1, "down", 160, 120, 0},
    {2, "move", 320, 240},
    {2, "keydown", 0, 0, 0, "Space"},
    {2, "wheel", 0, 0, 0, "", 1},
    {3, "up", 480, 240, 0},
    {3, "keyup", 0, 0, 0, "Space"},
    {3, "wheel", 0, 0, 0, "", -2},
    {3, "down", 480, 240, 1},
    {4, "up", 480, 240, 1},
    {4, "touchdown", 80, 60, 0, "", 0, 7},
    {5, "touchmove", 160, 60, 0, "", 0, 7},
    {5, "touchdown", 320, 360, 0, "", 0, 9},
    {6, "touchup", 160, 60, 0, "", 0, 7},
    {6, "touchmove", 480, 360, 0, "", 0, 9},
    {7, "touchdown", 0, 0, 0, "", 0, 11},
    {8, "touchup", 480, 360, 0, "", 0, 9},
    {8, "touchup", 0, 0, 0, "", 0, 11},
    {10, "keydown", 0, 0, 0, "LeftArrow"},
    {10, "keyup", 0, 0, 0, "LeftArrow"},
    {10, "keydown", 0, 0, 0, "F3"},
};
// The last action is on frame 10, so frame 11 is empty and shows that both sources drop their
// one-frame state in the same way.
constexpr int kFrames = 12;

// Queues the SDL event equivalent to an action. Any type not matched by an earlier branch is taken
// for a touch, and a touch that is neither "touchdown" nor "touchmove" becomes a finger-up.
void Push(const Action& a) {
  SDL_Event e{};
  if (a.type == "move") {
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(a.x);
    // SDL counts y from the top: a script y of 120 becomes 480 - 120 = 360.
    e.motion.y = kH - static_cast<int>(a.y);
  } else if (a.type == "down" || a.type == "up") {
    e.type = a.type == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    // SDL numbers the middle button before the right one, while button 1 here is the right and 2
    // the middle, so adding an offset would swap them.
    e.button.button = a.button == 0 ? SDL_BUTTON_LEFT : a.button == 1 ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE;
    e.button.x = static_cast<int>(a.x);
    e.button.y = kH - static_cast<int>(a.y);
  } else if (a.type == "keydown" || a.type == "keyup") {
    e.type = a.type == "keydown" ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = engine::KeyToSdl(engine::KeyFromName(a.key));
  } else if (a.type == "wheel") {
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<int>(a.steps);
  } else {
    e.type = a.type == "touchdown" ? SDL_FINGERDOWN : a.type == "touchmove" ? SDL_FINGERMOTION : SDL_FINGERUP;
    // The SDL run sees id 1007 where the script says 7, so the test passes only if that difference
    // does not reach the compared states.
    e.tfinger.fingerId = 1000 + a.finger;
    e.tfinger.x = a.x / kW;
    // For the touch at (80, 60) this gives x = 80 / 640 = 0.125 and y = 1 - 60 / 480 = 0.875, both
    // exact in a float, so the conversion back to pixels adds no rounding error.
    e.tfinger.y = 1.0f - a.y / kH;
  }
  // ASSERT returns from Push only; the calling test carries on with the failure recorded.
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Writes the timeline in the script's JSON form, giving each event just the members its type uses.
std::string Script() {
  std::ostringstream s;
  s << "{\"events\":[";
  for (size_t i = 0; i < kTimeline.size(); ++i) {
    const Action& a = kTimeline[i];
    // A search from the back that starts at position 0 can match only there, so this is a prefix
    // test.
    const bool touch = a.type.rfind("touch", 0) == 0;
    if (i) s << ",";
    s << "{\"frame\":" << a.frame << ",\"type\":\"" << a.type << "\"";
    if (a.type == "move" || a.type == "down" || a.type == "up" || touch) s << ",\"x\":" << a.x << ",\"y\":" << a.y;
    if (a.type == "down" || a.type == "up") s << ",\"button\":" << a.button;
    if (a.type.rfind("key", 0) == 0) s << ",\"key\":\"" << a.key << "\"";
    if (a.type == "wheel") s << ",\"steps\":" << a.steps;
    if (touch) s << ",\"finger\":" << a.finger;
    s << "}";
  }
  s << "]}";
  return s.str();
}

TEST(ScriptedInput, GivesTheSameStatePerFrameAsTheEquivalentSdlEvents) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  // Drops whatever is already queued, which the first poll would otherwise count as part of frame
  // 0.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  std::vector<engine::InputState> fromSdl;
  {
    engine::Input::Reset();
    engine::InputSystem sys(true);
    sys.SetWindowSize({kW, kH}, {kW, kH});
    for (int f = 0; f < kFrames; ++f) {
      // Actions go out in list order. That matters within a frame: on frame 3 button 0 is released
      // before button 1 is pressed, and the script lists them the same way.
      for (const Action& a : kTimeline)
        if (a.frame == f) Push(a);
      sys.PollInput();
      // Stores a copy, since the next poll changes the shared state.
      fromSdl.push_back(engine::Input::state());
    }
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);

  std::vector<engine::InputState> fromScript;
  {
    // The timeline never releases F3, so without this reset the script run would start with that
    // key held.
    engine::Input::Reset();
    // No window size is set here: script positions are already pixels from the bottom-left and
    // need no conversion.
    engine::InputSystem sys(false);
    auto script = std::make_unique<engine::ScriptedInput>();
    std::string error;
    ASSERT_TRUE(script->Parse(Script(), error)) << error;
    sys.SetScript(std::move(script));
    for (int f = 0; f < kFrames; ++f) {
      sys.PollInput();
      fromScript.push_back(engine::Input::state());
    }
    EXPECT_TRUE(sys.script()->finished());
  }

  ASSERT_EQ(fromSdl.size(), fromScript.size());
  for (int f = 0; f < kFrames; ++f) EXPECT_TRUE(fromSdl[f] == fromScript[f]) << "frame " << f;
  // The timeline does something on most frames, so equal states are not trivially equal.
  EXPECT_TRUE(fromScript[1].buttonDown[0]);
  // Fingers 7 and 9 are both down on frame 5.
  EXPECT_EQ(fromScript[5].touchCount, 2);
  EXPECT_TRUE(fromScript[10].keyDown[static_cast<size_t>(engine::KeyCode::F3)]);
}

TEST(ScriptedInput, TimesFireOnTheFirstFrameThatReachesThem) {
  engine::ScriptedInput s;
  std::string error;
  // The timed event is listed first but fires last, so an event that is still waiting must not
  // hold up those behind it.
  ASSERT_TRUE(s.Parse(R"({"events":[{"time":0.25,"type":"keydown","key":"Space"},{"frame":1,"type":"wheel","steps":3}]})", error))
      << error;
  std::vector<engine::InputEvent> out;
  s.Poll(10.0, out);  // the first poll is time 0
  EXPECT_TRUE(out.empty());
  // The second poll is frame 1, so the wheel event fires, while the key waits because only 0.1 of
  // its 0.25 seconds have passed. The polls below stand at 0.2 and 0.3, and the key fires on the
  // latter.
  s.Poll(10.1, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, engine::InputEvent::Type::Wheel);
  out.clear();
  s.Poll(10.2, out);
  EXPECT_TRUE(out.empty());
  s.Poll(10.3, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, engine::KeyCode::Space);
  EXPECT_TRUE(s.finished());
}

TEST(ScriptedInput, RejectsMalformedScriptsWithAReason) {
  // The reason is matched as a substring of the error, so the rest of a message may be reworded
  // without touching the table.
  const struct {
    const char* json;
    const char* reason;
  } cases[] = {
      {"not json", "events"},
      {R"({"events":[{"frame":0}]})", "type"},
      {R"({"events":[{"type":"move"}]})", "frame"},
      {R"({"events":[{"frame":-1,"type":"move"}]})", "frame"},
      {R"({"events":[{"frame":0,"type":"jump"}]})", "jump"},
      {R"({"events":[{"frame":0,"type":"keydown","key":"Hyperspace"}]})", "Hyperspace"},
      // Wrong types where a number or a name goes: reported, never a thrown type error.
      {R"({"events":[{"frame":0,"type":"down","button":"left"}]})", "event 0: \"button\" must be a whole number"},
      {R"({"events":[{"frame":0,"type":"keydown","key":32}]})", "event 0: \"key\" must be a string"},
      {R"({"events":[{"frame":0,"type":7}]})", "\"type\" must be a string"},
      {R"({"events":[{"frame":0,"type":"wheel","steps":"up"}]})", "\"steps\" must be a number"},
      {R"({"events":[{"frame":0,"type":"move","x":"left","y":3}]})", "\"x\" must be a number"},
      {R"({"events":[{"frame":0,"type":"touchdown","finger":1.5}]})", "\"finger\" must be a whole number"},
      {R"({"events":["move"]})", "event 0: must be an object"},
      // Out of range: no wrap to frame 0, no float-to-int overflow, no infinite positions.
      {R"({"events":[{"frame":4294967296,"type":"move"}]})", "\"frame\" must be a whole number from 0 to 2147483647"},
      {R"({"events":[{"frame":18446744073709551615,"type":"move"}]})", "\"frame\""},
      {R"({"events":[{"frame":2.5,"type":"move"}]})", "\"frame\""},
      {R"({"events":[{"frame":1e30,"type":"move"}]})", "\"frame\""},
      {R"({"events":[{"time":-1,"type":"move"}]})", "\"time\" must be a number from 0"},
      {R"({"events":[{"time":1e300,"type":"move"}]})", "\"time\""},
      {R"({"events":[{"frame":0,"type":"down","button":3}]})", "\"button\" must be a whole number from 0 to 2"},
      {R"({"events":[{"frame":0,"type":"move","x":1e39,"y":0}]})", "\"x\""},
      {R"({"events":[{"frame":0,"type":"wheel","steps":1e20}]})", "\"steps\""},
      {R"({"events":[{"frame":0,"type":"touchdown","finger":-1}]})", "\"finger\""},
      // Members the format does not name, and events that say too much or too little.
      {R"({"events":[{"frame":0,"type":"down","buton":1}]})", "unknown member \"buton\""},
      {R"({"events":[{"frame":0,"time":1,"type":"move"}]})", "not both"},
      {R"({"events":[{"frame":0,"type":"move","x":4}]})", "give both \"x\" and \"y\""},
  };
  for (const auto& c : cases) {
    // A fresh parser and error string for each case, so a message left by an earlier case cannot
    // satisfy this one.
    engine::ScriptedInput s;
    std::string error;
    EXPECT_FALSE(s.Parse(c.json, error)) << c.json;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
  }
}

// Every bad event is reported with its index, and a script with one runs nothing at all.
TEST(ScriptedInput, ReportsEveryBadEventAndTakesNone) {
  // Event 0 is valid, 1 has a wrong type, 2 is null and 3 has two faults. The null counts towards
  // the index but is passed over silently.
  engine::ScriptedInput s;
  std::string error;
  EXPECT_FALSE(s.Parse(R"({"events":[{"frame":0,"type":"move","x":1,"y":2},
                                     {"frame":"soon","type":"move"},
                                     null,
                                     {"frame":1,"type":"down","button":9,"extra":true}]})",
                       error));
  EXPECT_NE(error.find("event 1: \"frame\""), std::string::npos) << error;
  // Faults within one event are joined with a semicolon, so a single parse names them all.
  EXPECT_NE(error.find("event 3: unknown member \"extra\"; \"button\" must be"), std::string::npos) << error;
  EXPECT_EQ(error.find("event 0"), std::string::npos) << "good events are not reported: " << error;
  EXPECT_EQ(error.find("event 2"), std::string::npos) << "a blanked event is another reader's: " << error;
  std::vector<engine::InputEvent> out;
  // Event 0 was due on this first poll; an empty result shows that it was discarded along with the
  // bad ones.
  s.Poll(0.0, out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(s.finished());

  // Blanked entries keep the indices of the file they came from.
  engine::ScriptedInput shared;
  ASSERT_TRUE(shared.Parse(R"({"events":[null,{"frame":0,"type":"move","x":1,"y":2}]})", error)) << error;
  // The earlier poll added nothing to the list, so the one event expected here comes from this
  // script.
  shared.Poll(0.0, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FLOAT_EQ(out[0].position.x, 1.0f);
}

}  // namespace

// A recording of SDL input, played as a script, must give the same state on every frame;
// finger ids beyond the script's range and a gamepad are part of it.
TEST(InputRecorder, ARecordedSdlSessionPlaysBackFrameByFrame) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  std::vector<engine::InputState> live;
  std::string recording;
  {
    engine::Input::Reset();
    engine::InputSystem sys(true);
    sys.SetWindowSize({kW, kH}, {kW, kH});
    // Recording starts before the first poll, so frame 0 of the recording is also frame 0 of the
    // replay.
    sys.StartRecording();
    for (int f = 0; f < kFrames; ++f) {
      for (const Action& a : kTimeline)
        if (a.frame == f) Push(a);
      // This finger is never lifted, so it adds one to the touch count from frame 3 to the end.
      if (f == 3) {
        // Fractional pixels and huge finger ids, as a phone reports them.
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = 0x7fffffff12345ll;
        // Lands at 0.3337 * 640, about 213.57 pixels. The position has to survive the trip through
        // JSON text without loss for the replayed state to compare equal.
        e.tfinger.x = 0.3337f;
        e.tfinger.y = 0.71f;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = 3;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
      }
      sys.PollInput();
      live.push_back(engine::Input::state());
    }
    ASSERT_NE(sys.recorder(), nullptr);
    // The recorder yields just the list of events; the script format expects it under "events" in
    // an object.
    recording = engine::codec::Json{{"events", sys.recorder()->ToJson()}}.dump();
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);

  std::vector<engine::InputState> replayed;
  {
    // The live run ends with F3 and the extra finger still down, so the replay needs a clean
    // state.
    engine::Input::Reset();
    engine::InputSystem sys(false);
    auto script = std::make_unique<engine::ScriptedInput>();
    std::string error;
    ASSERT_TRUE(script->Parse(recording, error)) << error << "\n" << recording;
    sys.SetScript(std::move(script));
    for (int f = 0; f < kFrames; ++f) {
      sys.PollInput();
      replayed.push_back(engine::Input::state());
    }
  }
  for (int f = 0; f < kFrames; ++f) EXPECT_TRUE(live[f] == replayed[f]) << "frame " << f;
  // On frame 3 only the extra finger is down; by frame 5 fingers 7 and 9 have joined it.
  EXPECT_EQ(replayed[3].touchCount, 1);
  EXPECT_EQ(replayed[5].touchCount, 3);
}

// Feeds the recorder values that a script would refuse. Finite ones are pulled into range, events
// with no usable value are dropped, and the result must then parse.
TEST(InputRecorder, WritesOnlyWhatTheScriptAccepts) {
  using T = engine::InputEvent::Type;
  engine::InputRecorder r;
  engine::InputEvent far;
  far.type = T::PointerMove;
  // Comes back as (1e6, -1e6): each coordinate is limited on its own and keeps its sign.
  far.position = {3.0e9f, -3.0e9f};
  r.Record(0, far);
  engine::InputEvent spin;
  spin.type = T::Wheel;
  spin.wheel = 1.0e7f;
  r.Record(1, spin);
  engine::InputEvent bad = spin;
  bad.wheel = std::numeric_limits<float>::quiet_NaN();
  r.Record(1, bad);  // left out
  engine::InputEvent noKey;
  noKey.type = T::KeyDown;
  r.Record(2, noKey);  // left out
  engine::InputEvent pad;
  pad.type = T::PadAxisMotion;
  // The negative pad index and the negative trigger value both come back as 0.
  pad.pad = -5;
  pad.padAxis = engine::PadAxis::LeftTrigger;
  pad.value = -0.5f;
  r.Record(3, pad);
  // The script's highest frame is 2147483647. Cut to 32 bits, 2^40 would become 0 and pass for a
  // valid frame.
  r.Record(uint64_t{1} << 40, far);  // beyond the script's frames: left out
  // Six calls to Record, three kept: the first move, the first wheel step and the pad motion.
  ASSERT_EQ(r.size(), 3u);
  const std::string text = engine::codec::Json{{"events", r.ToJson()}}.dump();
  engine::ScriptedInput s;
  std::string error;
  EXPECT_TRUE(s.Parse(text, error)) << error << "\n" << text;
  std::vector<engine::InputEvent> out;
  // Each poll advances one frame whatever the clock says, so four polls at time 0 cover frames 0
  // to 3. Poll appends to the list, which therefore gathers the events of all four.
  s.Poll(0.0, out);
  s.Poll(0.0, out);
  s.Poll(0.0, out);
  s.Poll(0.0, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].position, glm::vec2(1.0e6f, -1.0e6f));
  EXPECT_EQ(out[1].wheel, 1000.0f);
  EXPECT_EQ(out[2].pad, 0);
  EXPECT_EQ(out[2].value, 0.0f);
}
