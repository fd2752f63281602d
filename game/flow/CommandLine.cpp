/*
 * Turns the program's arguments into a CommandLine and gathers every problem as text instead of
 * stopping at the first. ParseCommandLine walks the arguments once and touches no files;
 * CheckCommandLineFiles then tries the scenario file and adds to the same error list. Numbers are
 * stored before their range is checked, so the fields count only while `errors` is empty. When an
 * option is repeated, the later value replaces the earlier one.
 */
#include "game/flow/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/codec/FileRead.h"
#include "engine/core/Engine.h"
#include "game/settings/Language.h"

namespace Quillon::Core {
namespace {

// True only if the whole string is a number that fits T. For integers, "12x" and "1.5" fail
// because characters are left over, and "+5" fails because from_chars takes no plus sign.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    try {
      size_t used = 0;
      const double d = std::stod(s, &used);
      // Range first: converting a double beyond the float range is undefined.
      if (used != s.size() || !std::isfinite(d) || std::fabs(d) > std::numeric_limits<T>::max()) return false;
      out = static_cast<T>(d);
      return true;
    } catch (...) {
      // std::stod throws on text that is no number, including an empty string, and on values
      // beyond double; both count as a failed parse.
      return false;
    }
  } else {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
  }
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves `i` onto it, so the loop does not read the value as an
    // option. `a` stays bound to the option's own name, which later messages rely on. At the end
    // of the list it records the error itself and returns nothing, so callers add a second message
    // only for a value that was there but wrong.
    auto value = [&](const char* name) -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        c.errors.push_back(std::string(name) + " needs a value");
        return std::nullopt;
      }
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--headless") {
      c.headless = true;
    } else if (a == "--frames") {
      if (auto v = value("--frames"); v && (!ParseNumber(*v, c.frames) || c.frames < 0))
        c.errors.push_back("--frames takes a whole number of at least 0, not '" + *v + "'");
    } else if (a == "--dt") {
      // The engine clamps a frame to its maximum step, so a longer one would not be what was
      // asked for; a denormal or zero step would never advance the game.
      const float maxStep = engine::EngineConfig{}.maximumDeltaTime;
      // isnormal is tested after the conversion to float: "1e-40" is an ordinary double but a
      // denormal float, and is refused here. It also rejects 0, while negative steps need their
      // own test.
      if (auto v = value("--dt"); v && (!ParseNumber(*v, c.dt) || !std::isnormal(c.dt) || c.dt < 0.0f || c.dt > maxStep))
        c.errors.push_back(fmt::format("--dt takes seconds above 0 and at most {:.3f}, not '{}'", maxStep, *v));
    } else if (a == "--scenario") {
      if (auto v = value("--scenario")) c.scenario = *v;
    } else if (a == "--script" || a == "--input") {
      if (auto v = value("--script")) c.script = *v;
    } else if (a == "--report") {
      if (auto v = value("--report")) c.report = *v;
    } else if (a == "--record") {
      if (auto v = value("--record")) c.record = *v;
    } else if (a == "--width" || a == "--height") {
      // One branch serves both dimensions: `size` refers to the field that the option names, so
      // the range of 160 to 8192 is written once.
      int& size = a == "--width" ? c.width : c.height;
      c.sizeGiven = true;
      if (auto v = value(a.c_str()); v && (!ParseNumber(*v, size) || size < 160 || size > 8192))
        c.errors.push_back(a + " takes a whole number of points from 160 to 8192, not '" + *v + "'");
    } else if (a == "--start") {
      if (auto v = value("--start")) {
        if (*v == "menu" || *v == "game")
          c.start = *v;
        else
          c.errors.push_back("--start takes 'menu' or 'game', not '" + *v + "'");
      }
    } else if (a == "--language") {
      if (auto v = value("--language")) {
        // The name must be both known and offered by the game. The text is what gets stored, so
        // whoever applies it has to look the language up again.
        const auto language = Localisation::LanguageFromName(*v);
        if (language && Localisation::IsOffered(*language))
          c.language = *v;
        else
          c.errors.push_back("--language takes a language's English name (German, Japanese...), not '" + *v + "'");
      }
    } else if (a == "--screenshot") {
      if (auto v = value("--screenshot")) c.screenshot = *v;
    } else if (a == "--timings") {
      if (auto v = value("--timings")) c.timings = *v;
    } else if (a == "--no-vsync") {
      c.vsync = false;
    } else if (a == "--fullscreen") {
      c.fullscreen = true;
    } else {
      // After "--foo bar --headless" this adds one error, skips "bar" and still reads
      // "--headless"; rfind from position 0 tests only for the prefix.
      c.errors.push_back("unknown option '" + a + "'");
      // Its value, if it has one, is not another option.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) ++i;
    }
  }
  return c;
}

void CheckCommandLineFiles(CommandLine& c) {
  // A run with a scenario that cannot be read would report on the default one instead.
  if (c.scenario.empty()) return;
  // The text is read only to see whether that works and is then dropped; a file over the size
  // limit counts as unreadable. Whether its content is a valid scenario is not checked here.
  if (auto text = engine::codec::ReadFileText(c.scenario, engine::codec::kMaxDataFileBytes); !text)
    c.errors.push_back("--scenario: " + text.Error());
}

// The defaults and limits in this text are written by hand, so a change to the CommandLine fields,
// the option ranges or the engine's maximum step has to be repeated here.
std::string CommandLineHelp() {
  return "Usage: voidcarver [options]\n"
         "  --help               show this help\n"
         "  --headless           run without window or sound\n"
         "  --frames N           run N frames, then exit\n"
         "  --dt SECONDS         time step of a headless frame (default 1/60, at most 1/3)\n"
         "  --scenario FILE      open a scenario from a JSON file\n"
         "  --start menu|game    the scene to open in (default: the menu, or the game with\n"
         "                       --scenario or --script)\n"
         "  --script FILE        feed scripted input and commands from a JSON timeline\n"
         "  --report FILE        write a JSON report of the bodies at the end\n"
         "  --record FILE        write this session's input as a script that --script plays\n"
         "                       back to the same report (the step is 1/60 s unless --dt)\n"
         "  --screenshot PATH    save the last rendered frame as PNG (windowed runs only)\n"
         "  --input FILE         the same as --script\n"
         "  --no-vsync           do not wait for the display between frames\n"
         "  --fullscreen         fill the screen\n"
         "  --timings FILE       write each frame's cost by phase as CSV\n"
         "  --language NAME      show the texts in a language (English, German, Japanese...)\n"
         "  --width W --height H the window's size in points (default 1280 x 720)\n"
         "\n"
         "Controls: drag to look around, the wheel or a pinch to zoom, a number key or a tap on\n"
         "the menu to pick a weapon, then tap or drag in space to use it; Escape puts the weapon\n"
         "down, closes a panel or pauses; F3 shows the frame's costs.\n";
}

}  // namespace Quillon::Core
