#include "game/services/ExternalLinks.h"

#include <filesystem>

#include "engine/codec/FileRead.h"
#include "engine/codec/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace Quillon::External {

namespace {

struct Field {
  const char* key;
  std::string LinkTable::*member;
};
constexpr Field kFields[] = {
    {"appleStoreUrl", &LinkTable::appleStoreUrl},
    {"playStoreUrl", &LinkTable::playStoreUrl},
    {"privacyUrl", &LinkTable::privacyUrl},
    {"discordUrl", &LinkTable::discordUrl},
    {"twitterUrl", &LinkTable::twitterUrl},
    {"youtubeQuillonUrl", &LinkTable::youtubeQuillonUrl},
    {"youtubeFernhollowUrl", &LinkTable::youtubeFernhollowUrl},
    {"youtubeMarrowickUrl", &LinkTable::youtubeMarrowickUrl},
    {"creditsUrl", &LinkTable::creditsUrl},
    {"reviewUrl", &LinkTable::reviewUrl},
};

bool HasScheme(const std::string& address) {
  const auto colon = address.find(':');
  const auto slash = address.find('/');
  return colon != std::string::npos && colon > 1 && (slash == std::string::npos || colon < slash);
}

std::optional<LinkTable>& SharedSlot() {
  static std::optional<LinkTable> table;
  return table;
}

}  // namespace

const std::string& LinkTable::AddressOf(ExternalLink link) const {
  static const std::string none;
  switch (link) {
    case ExternalLink::AppStore: return playStoreUrl;
    case ExternalLink::Discord: return discordUrl;
    case ExternalLink::Privacy: return privacyUrl;
    case ExternalLink::Twitter: return twitterUrl;
    case ExternalLink::YouTubeFernhollow: return youtubeFernhollowUrl;
    case ExternalLink::YouTubeMarrowick: return youtubeMarrowickUrl;
    case ExternalLink::YouTubeQuillon: return youtubeQuillonUrl;
    case ExternalLink::Credits: return creditsUrl;
  }
  return none;
}

LinkTable& LinkTable::Shared() {
  auto& slot = SharedSlot();
  if (!slot) {
    const auto assets = engine::Paths::AssetsDirectory();
    slot = LoadLinkTable((assets / "links.json").string(), assets.string());
  }
  return *slot;
}

void LinkTable::SetShared(LinkTable table) { SharedSlot() = std::move(table); }

std::string FileAddress(const std::string& absolutePath) {
  std::string out = "file://";
  for (char c : absolutePath) {
    if (c == ' ') out += "%20";
    else if (c == '\\') out += '/';
    else out += c;
  }
  return out;
}

LinkTable LoadLinkTable(const std::string& path, const std::string& baseFolder) {
  LinkTable table;
  auto text = engine::codec::ReadFileText(path, 64 * 1024);
  if (!text) {
    engine::Log::Error("Links: {}; every link button is hidden", text.Error());
    return table;
  }
  auto parsed = engine::codec::ParseJson(text.Value());
  if (!parsed) {
    engine::Log::Error("Links: {}: {}; every link button is hidden", path, parsed.Error());
    return table;
  }
  engine::codec::JsonReader reader(parsed.Value());
  for (const Field& f : kFields) {
    std::string value = reader.Get<std::string>(f.key, {});
    if (!value.empty() && !HasScheme(value))
      value = FileAddress(std::filesystem::absolute(std::filesystem::path(baseFolder) / value).lexically_normal().string());
    table.*(f.member) = std::move(value);
  }
  for (const std::string& e : reader.Errors()) engine::Log::Error("Links: {}: {}", path, e);
  for (const std::string& m : reader.UnknownMembers()) engine::Log::Warn("Links: {}: unknown member \"{}\"", path, m);
  return table;
}

LinkLabel LabelOf(ExternalLink link) {
  switch (link) {
    case ExternalLink::AppStore: return {"Our games", "store", "link.ourGames"};
    case ExternalLink::Discord: return {"Community chat", "chat", "link.community"};
    case ExternalLink::Privacy: return {"Privacy policy", "privacy", "link.privacy"};
    case ExternalLink::Twitter: return {"News", "social", "link.news"};
    case ExternalLink::YouTubeFernhollow: return {"Fernhollow", "video"};
    case ExternalLink::YouTubeMarrowick: return {"Marrowick", "video"};
    case ExternalLink::YouTubeQuillon: return {"Quillon", "video"};
    case ExternalLink::Credits: return {"Credits", "credits", "link.credits"};
  }
  return {"", ""};
}

}  // namespace Quillon::External
