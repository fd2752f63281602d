#pragma once
// The pages outside the game the menu links to, and the address table they come from.
// The table is a data file the game ships (assets/links.json); a link without an address has
// no button. Relative addresses name pages shipped under assets/ and open as file: addresses.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon::External {

enum class ExternalLink : int {
  AppStore = 0,
  Discord = 1,
  Privacy = 2,
  Twitter = 3,
  YouTubeFernhollow = 4,
  YouTubeMarrowick = 5,
  YouTubeQuillon = 6,
  Credits = 7,
};
inline constexpr int kLinkCount = 8;

struct LinkTable {
  std::string appleStoreUrl;
  std::string playStoreUrl;
  std::string privacyUrl;
  std::string discordUrl;
  std::string twitterUrl;
  std::string youtubeQuillonUrl;
  std::string youtubeFernhollowUrl;
  std::string youtubeMarrowickUrl;
  std::string creditsUrl;
  // The page "Leave a review" opens on desktop; the phone store page when empty.
  std::string reviewUrl;

  // The address of `link`; empty for a link without one or a value outside the table.
  const std::string& AddressOf(ExternalLink link) const;
  std::string ReviewAddress() const { return reviewUrl.empty() ? playStoreUrl : reviewUrl; }

  // The process-wide table: the shipped file, read on first use.
  static LinkTable& Shared();
  static void SetShared(LinkTable table);
};

// Reads `path`; a missing or bad file or member is logged and leaves that address empty.
// Relative addresses become file: addresses under `baseFolder`.
LinkTable LoadLinkTable(const std::string& path, const std::string& baseFolder);
std::string FileAddress(const std::string& absolutePath);

// The caption and icon of a link's button.
struct LinkLabel {
  std::string_view caption;
  std::string_view icon;
  // The caption's localisation key; empty for names, which read the same everywhere.
  std::string_view key = {};
};
LinkLabel LabelOf(ExternalLink link);

}  // namespace Quillon::External
