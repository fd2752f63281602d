/*
 * Turns resource paths relative to one root folder into real files and reads them. A request
 * passes through Normalise, which works on the text alone, then Inside, which follows links on
 * disk and checks the result against root_; Resolve then picks the file. LoadText builds on
 * LoadBytes and LoadBytes on Resolve, while ListFolder uses the first two steps and returns names
 * relative to the root. Failures come back as Result errors, except in ListFolder, which logs a
 * refused path and returns an empty list.
 */
#include "engine/platform/Resources.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <system_error>

#include "engine/codec/FileRead.h"
#include "engine/codec/Utf8.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Expects wanted in lower case with its leading dot, as ListFolder prepares it.
bool ExtensionMatches(const fs::path& file, const std::string& wanted) {
  if (wanted.empty()) return true;
  return Lower(file.extension().string()) == wanted;
}

// True when `inner` is `outer` or lies below it; both canonical.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  // Compares whole components, so /game/resources is not within /game/res although the text starts
  // the same.
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty() && std::next(o) == outer.end()) break;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

fs::path& SharedRoot() {
  static fs::path root;
  return root;
}

std::unique_ptr<Resources>& SharedInstance() {
  static std::unique_ptr<Resources> instance;
  return instance;
}

}  // namespace

// IsWithin needs canonical paths, so the root is resolved once here; if that fails it is kept as
// given.
Resources::Resources(fs::path root) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(root, ec);
  root_ = ec ? std::move(root) : std::move(canonical);
}

Resources& Resources::Shared() {
  auto& instance = SharedInstance();
  if (!instance) {
    fs::path root = SharedRoot();
    if (root.empty()) {
      const fs::path assets = Paths::AssetsDirectory();
      if (assets.empty()) Log::Error("Resources: no assets folder found; set VOIDCARVER_ASSETS");
      root = assets.empty() ? fs::path("assets") / "resources" : assets / "resources";
    }
    instance = std::make_unique<Resources>(root);
  }
  return *instance;
}

// Destroys the current instance, so references from an earlier Shared() must not be used
// afterwards; the next call builds one on the new root. An empty root brings back the assets
// search.
void Resources::SetSharedRoot(fs::path root) {
  SharedRoot() = std::move(root);
  SharedInstance().reset();
}

// "ui//./icons/" becomes "ui/icons", and "." becomes an empty string. ".." is refused even where
// it would stay inside, as in "a/../b".
codec::Result<std::string> Resources::Normalise(std::string_view path) {
  const auto refuse = [&](const char* why) {
    return codec::Fail("Resources: refused path \"" + codec::SanitiseUtf8(path) + "\": " + why);
  };
  if (path.find('\0') != std::string_view::npos) return refuse("contains a NUL byte");
  if (path.find('\\') != std::string_view::npos) return refuse("uses '\\' (separate folders with '/')");
  if (path.find(':') != std::string_view::npos) return refuse("contains ':'");
  if (!path.empty() && path.front() == '/') return refuse("is absolute");
  std::string out;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") return refuse("leaves the resources folder");
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out.append(part);
    }
    start = end + 1;
  }
  return out;
}

codec::Result<fs::path> Resources::Inside(const std::string& normalised) const {
  // Joining an empty path would append a trailing separator.
  const fs::path full = normalised.empty() ? root_ : root_ / fs::path(normalised);
  // A link inside the folder may still point outside it.
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(full, ec);
  if (ec) return codec::Fail("Resources: cannot resolve \"" + normalised + "\": " + ec.message());
  if (!IsWithin(real, root_)) return codec::Fail("Resources: refused path \"" + normalised + "\": leaves the resources folder");
  return real;
}

codec::Result<fs::path> Resources::Resolve(std::string_view path) const {
  auto normalised = Normalise(path);
  if (!normalised) return codec::Fail(normalised.Error());
  if (normalised.Value().empty()) return codec::Fail("Resources: empty path");
  auto full = Inside(normalised.Value());
  if (!full) return full;
  std::error_code ec;
  if (fs::is_regular_file(full.Value(), ec)) return full;

  const fs::path wanted = fs::path(normalised.Value());
  // A name without an extension is matched by stem: with theme.ogg and theme.wav present,
  // "music/theme" gives theme.ogg, because sorting makes the choice independent of directory
  // order. A dot in the name counts as an extension, so "v1.2" gets no such search.
  if (!wanted.has_extension()) {
    const fs::path folder = full.Value().parent_path();
    std::vector<fs::path> matches;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().stem() == wanted.filename() && it->is_regular_file(ec)) matches.push_back(it->path());
    if (!matches.empty()) {
      std::sort(matches.begin(), matches.end());
      // The match may itself be a link, so it is checked against the root again.
      return Inside((wanted.parent_path() / matches.front().filename()).generic_string());
    }
  }
  return codec::Fail("Resources: no file \"" + normalised.Value() + "\" in " + root_.string());
}

codec::Result<codec::Bytes> Resources::LoadBytes(std::string_view path) const {
  auto file = Resolve(path);
  if (!file) return codec::Fail(file.Error());
  auto bytes = codec::ReadFileBytes(file.Value(), kMaxFileSize);
  if (!bytes) return codec::Fail("Resources: " + bytes.Error());
  return bytes;
}

codec::Result<std::string> Resources::LoadText(std::string_view path) const {
  auto bytes = LoadBytes(path);
  if (!bytes) return codec::Fail(bytes.Error());
  codec::ByteSpan span(bytes.Value());
  // Skips the UTF-8 byte order mark, which is not part of the text.
  if (span.size() >= 3 && span[0] == 0xef && span[1] == 0xbb && span[2] == 0xbf) span = span.subspan(3);
  auto text = codec::TextFromUtf8(span);
  if (!text) return codec::Fail("Resources: \"" + std::string(path) + "\" is not UTF-8 text");
  return text;
}

// The extension works with or without its dot and in either case: "PNG" and ".png" find the same
// files. A missing folder gives an empty list without a log line.
std::vector<std::string> Resources::ListFolder(std::string_view folder, std::string_view extension, bool recursive) const {
  std::vector<std::string> out;
  auto normalised = Normalise(folder);
  if (!normalised) {
    Log::Error("{}", normalised.Error());
    return out;
  }
  auto full = Inside(normalised.Value());
  if (!full) {
    Log::Error("{}", full.Error());
    return out;
  }
  std::string wanted = Lower(extension);
  if (!wanted.empty() && wanted.front() != '.') wanted.insert(wanted.begin(), '.');

  const std::string prefix = normalised.Value().empty() ? "" : normalised.Value() + "/";
  std::error_code ec;
  // A separate error code keeps one unreadable entry from ending the loops below, which stop as
  // soon as ec is set.
  const auto consider = [&](const fs::directory_entry& entry) {
    std::error_code fileEc;
    if (!entry.is_regular_file(fileEc) || !ExtensionMatches(entry.path(), wanted)) return;
    // Relative to the resolved folder but prefixed with the requested one, so a linked folder is
    // listed under the name that was asked for.
    const fs::path relative = entry.path().lexically_relative(full.Value());
    out.push_back(prefix + relative.generic_string());
  };
  if (recursive) {
    for (fs::recursive_directory_iterator it(full.Value(), ec), end; !ec && it != end; it.increment(ec)) consider(*it);
  } else {
    for (fs::directory_iterator it(full.Value(), ec), end; !ec && it != end; it.increment(ec)) consider(*it);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
