// Outside links: each button its own address, only safe addresses, the shipped table and pages,
// and buttons without an address left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Paths.h"
#include "game/flow/ExtrasPanel.h"
#include "game/services/ExternalController.h"
#include "game/services/ExternalLinks.h"
#include "game/ui/UIButton.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

using Quillon::External::ExternalController;
using Quillon::External::ExternalLink;
using Quillon::External::LinkTable;
using Quillon::External::UIButtonExternal;
using Quillon::Services::PlatformServices;
using Quillon::Services::ScopedPlatformServices;

// Each field gets its own value, so a button wired to the wrong field shows up as a wrong address.
// The two store addresses differ for the same reason: the AppStore case can tell which of them was
// opened.
LinkTable EveryAddress() {
  LinkTable t;
  t.appleStoreUrl = "https://apple.example/dev";
  t.playStoreUrl = "https://play.example/dev";
  t.privacyUrl = "file:///opt/voidcarver/assets/pages/privacy.html";
  t.discordUrl = "https://chat.example/invite";
  t.twitterUrl = "https://social.example/voidcarver";
  t.youtubeFernhollowUrl = "https://video.example/fernhollow";
  t.youtubeMarrowickUrl = "https://video.example/marrowick";
  t.youtubeQuillonUrl = "https://video.example/quillon";
  t.creditsUrl = "file:///opt/voidcarver/assets/pages/credits.html";
  return t;
}

struct Links : vc::test::ServicesFixture {
  std::shared_ptr<vc::test::RecordingOpener> opener = std::make_shared<vc::test::RecordingOpener>();
  std::unique_ptr<ScopedPlatformServices> services;
  // Copied when the fixture is constructed, before SetUp replaces the shared table. TearDown puts
  // it back, so the made-up addresses do not reach tests that run later in the same process.
  LinkTable saved = LinkTable::Shared();

  void SetUp() override {
    ServicesFixture::SetUp();
    // Only the opener is filled in; these tests ask nothing of the other two services.
    services = std::make_unique<ScopedPlatformServices>(PlatformServices{opener, nullptr, nullptr});
    LinkTable::SetShared(EveryAddress());
  }
  // The base goes first because it ends the engine: components are destroyed while the recording
  // opener is still installed. Only then does the scope end and the shared table return.
  void TearDown() override {
    ServicesFixture::TearDown();
    services.reset();
    LinkTable::SetShared(saved);
  }
  // Makes a new scene object on each call, so one test can hold several buttons. The link is set
  // after the component is added, so the tests count on it being read at the press and not at
  // creation.
  UIButtonExternal* LinkButton(ExternalLink link) {
    auto* b = engine::SceneObject::Create("Link")->AddComponent<UIButtonExternal>();
    b->link = link;
    return b;
  }
};

TEST_F(Links, EachButtonOpensItsOwnAddress) {
  engine::SceneObject::Create("External")->AddComponent<ExternalController>();
  const std::pair<ExternalLink, const char*> cases[] = {
      {ExternalLink::AppStore, "https://play.example/dev"},  // the phone store's, not Apple's
      {ExternalLink::Discord, "https://chat.example/invite"},
      {ExternalLink::Privacy, "file:///opt/voidcarver/assets/pages/privacy.html"},
      {ExternalLink::Twitter, "https://social.example/voidcarver"},
      {ExternalLink::YouTubeFernhollow, "https://video.example/fernhollow"},
      {ExternalLink::YouTubeMarrowick, "https://video.example/marrowick"},
      {ExternalLink::YouTubeQuillon, "https://video.example/quillon"},
      {ExternalLink::Credits, "file:///opt/voidcarver/assets/pages/credits.html"},
  };
  for (const auto& [link, address] : cases) {
    SCOPED_TRACE(address);
    // Cleared for each row so that the whole list can be compared: exactly one opening, of this
    // row's address and no other.
    opener->opened.clear();
    LinkButton(link)->OnButtonPressed();
    EXPECT_EQ(opener->opened, std::vector<std::string>{address});
  }
  opener->opened.clear();
  // 42 is none of the links in the table above; the cast forces it in, and the call has to report
  // false.
  EXPECT_FALSE(engine::SceneObject::Create("C")->AddComponent<ExternalController>()->OpenExternalLink(
      static_cast<ExternalLink>(42)));
}

TEST_F(Links, WithoutAnEnabledControllerAButtonOnlyClicks) {
  int clicks = 0;
  // The event is static and outlives this test, while the handler refers to a local variable.
  // Passing this as the owner lets RemoveOwner take the handler off again before clicks goes out
  // of scope.
  Quillon::UI::UIButton::onUIButtonPressedE.Add([&clicks] { ++clicks; }, this);
  auto* controller = engine::SceneObject::Create("External")->AddComponent<ExternalController>();
  controller->SetEnabled(false);
  LinkButton(ExternalLink::Discord)->OnButtonPressed();
  // The first press met a controller that was present but disabled; the second meets none at all.
  // DestroyImmediate removes it at once, with no frame needed in between.
  engine::DestroyImmediate(&controller->sceneObject());
  LinkButton(ExternalLink::Privacy)->OnButtonPressed();
  Quillon::UI::UIButton::onUIButtonPressedE.RemoveOwner(this);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(opener->opened.empty());
}

// The rows cover an upper-case scheme, which is accepted, and a scheme with nothing after it, a
// line break inside the address and an empty address, which are refused along with the other
// schemes.
TEST_F(Links, OnlyTlsPagesAndShippedFilesOpen) {
  const std::pair<const char*, bool> cases[] = {
      {"https://voidcarver.example/", true},
      {"HTTPS://voidcarver.example/", true},
      {"file:///usr/share/voidcarver/assets/pages/privacy.html", true},
      {"http://voidcarver.example/", false},
      {"javascript:alert(1)", false},
      {"ftp://voidcarver.example/", false},
      {"https://", false},
      {"https://voidcarver.example/\nrm -rf", false},
      {"mailto:team@voidcarver.example", false},
      {"", false},
  };
  for (const auto& [address, opens] : cases) {
    SCOPED_TRACE(address);
    opener->opened.clear();
    EXPECT_EQ(Quillon::External::OpenAddress(address), opens);
    // RecordingOpener reports success for whatever it is given, so a false result has to come from
    // the check before it. The empty list confirms that a refused address never got as far as the
    // opener.
    EXPECT_EQ(opener->opened.size(), opens ? 1u : 0u);
  }
}

TEST_F(Links, TheTableFileTurnsShippedPagesIntoFileAddressesAndLogsBadMembers) {
  // The space in the folder name is deliberate: the check for %20 below depends on it.
  const auto folder = std::filesystem::temp_directory_path() / "vc_links_table test";
  std::filesystem::create_directories(folder);
  const auto file = folder / "links.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is loaded. It holds a relative page, a full address, a number where text belongs and
  // an unknown member.
  std::ofstream(file) << R"({"privacyUrl": "pages/privacy.html", "discordUrl": "https://chat.example/x",
                            "twitterUrl": 12, "colour": "red"})";
  const LinkTable t = Quillon::External::LoadLinkTable(file.string(), folder.string());
  EXPECT_EQ(t.privacyUrl, Quillon::External::FileAddress((folder / "pages/privacy.html").lexically_normal().string()));
  EXPECT_NE(t.privacyUrl.find("%20"), std::string::npos) << "a space in the path is escaped";
  EXPECT_EQ(t.discordUrl, "https://chat.example/x");
  EXPECT_TRUE(t.twitterUrl.empty());
  // A missing file gives an empty table, not an exception.
  EXPECT_TRUE(Quillon::External::LoadLinkTable((folder / "missing.json").string(), folder.string()).privacyUrl.empty());
  std::filesystem::remove_all(folder);
}

TEST_F(Links, TheShippedTableOpensOnlyPagesTheGameShips) {
  const auto assets = engine::Paths::AssetsDirectory();
  const LinkTable t = Quillon::External::LoadLinkTable((assets / "links.json").string(), assets.string());
  // Goes through the links by index, so the enumerators are taken to run from 0 to kLinkCount - 1
  // without gaps.
  for (int i = 0; i < Quillon::External::kLinkCount; ++i) {
    const std::string& address = t.AddressOf(static_cast<ExternalLink>(i));
    if (address.empty()) continue;
    SCOPED_TRACE(address);
    EXPECT_TRUE(Quillon::Services::IsOpenableAddress(address));
    ASSERT_EQ(address.rfind("file://", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_regular_file(address.substr(7)));
  }
  // The loop skips empty addresses and would pass on a table that failed to load; these two checks
  // rule that out.
  EXPECT_FALSE(t.privacyUrl.empty());
  EXPECT_FALSE(t.creditsUrl.empty());
}

TEST_F(Links, ALinkWithoutAnAddressHasNoButton) {
  LinkTable t;
  t.privacyUrl = "file:///p.html";
  t.discordUrl = "https://chat.example/x";
  t.appleStoreUrl = "https://apple.example/dev";  // no link opens it
  LinkTable::SetShared(t);
  Quillon::UI::BuildExtrasPanel(*canvas);
  // Privacy and Discord give one button each; the Apple address adds none.
  EXPECT_EQ(Count(canvas, "LinkButton"), 2);
  LinkTable::SetShared(EveryAddress());
  Quillon::UI::BuildExtrasPanel(*canvas);
  // The second panel is built on the same canvas and the first one stays, so its 2 buttons are
  // still in the count.
  EXPECT_EQ(Count(canvas, "LinkButton"), 2 + Quillon::External::kLinkCount);
}

}  // namespace
