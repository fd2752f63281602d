/*
 * Walks the argument list once from left to right and fills a CommandLine; the help text stands
 * beside it. A bad argument doesn't end the walk: it adds a line to errors and parsing goes on, so
 * one run can show several mistakes. Callers must look at errors before using the options, because
 * a refused number may already have been written to its field.
 */
#include "game/content/CommandLine.h"

#include <charconv>
#include <cmath>

namespace Quillon::Core {
namespace {

template <class T>
bool ParseNumber(const std::string& s, T& out) {
  // Both branches demand that the whole string is consumed, so "12x" fails. stod throws on empty
  // or out-of-range text, which the catch turns into false; from_chars reports the same through
  // ec.
  if constexpr (std::is_floating_point_v<T>) {
    try {
      size_t used = 0;
      out = static_cast<T>(std::stod(s, &used));
      return used == s.size() && std::isfinite(out);
    } catch (...) {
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
    // Taking a value advances i itself, so the loop doesn't read it again as an option. Whatever
    // comes next is taken: "--frames --headless" reports "--headless" as a bad number.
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
      // Zero is refused and exactly 1 is accepted.
      if (auto v = value("--dt"); v && (!ParseNumber(*v, c.dt) || c.dt <= 0.0f || c.dt > 1.0f))
        c.errors.push_back("--dt takes seconds between 0 and 1, not '" + *v + "'");
    } else if (a == "--scenario") {
      if (auto v = value("--scenario")) c.scenario = *v;
    } else if (a == "--script") {
      if (auto v = value("--script")) c.script = *v;
    } else if (a == "--report") {
      if (auto v = value("--report")) c.report = *v;
    } else if (a == "--screenshot") {
      if (auto v = value("--screenshot")) c.screenshot = *v;
    } else if (a == "--timings") {
      if (auto v = value("--timings")) c.timings = *v;
    } else {
      c.errors.push_back("unknown option '" + a + "'");
    }
  }
  return c;
}

std::string CommandLineHelp() {
  return "Usage: voidcarver [options]\n"
         "  --help               show this help\n"
         "  --headless           run without window or sound\n"
         "  --frames N           run N frames, then exit\n"
         "  --dt SECONDS         time step of a headless frame (default 1/60)\n"
         "  --scenario FILE      open a scenario from a JSON file\n"
         "  --script FILE        feed scripted input and commands from a JSON timeline\n"
         "  --report FILE        write a JSON report of the bodies at the end\n"
         "  --screenshot PATH    save the last rendered frame as PNG\n"
         "  --timings FILE       write each frame's cost by phase as CSV\n";
}

}  // namespace Quillon::Core
