/*
 * Tests the localisation controller against small JSON tables written to a temporary folder. On
 * start the controller takes its language from the stored name, then from the system's codes, then
 * falls back to English. SetLocalisation loads a main table, merges its _APP supplement, and
 * changes the language, the right-to-left flag and the store and raises the event only if the main
 * table loaded. Text looks in the current language, then in English, then returns the key. Reports
 * are checked by counting messages in the captured log, and the last two tests need no engine.
 */
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Resources.h"
#include "game/settings/LocalisationController.h"

namespace fs = std::filesystem;
using namespace Quillon::Localisation;

namespace {

// A resources folder of its own, an empty store, no system language, and the log captured.
struct LocalisationFixture : ::testing::Test {
  // The member shares its name with the namespace. Before :: only namespaces and types are looked
  // up, so engine::Log below still means the namespace.
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  // The test's name is part of the path, so different tests running side by side do not delete
  // each other's tables.
  fs::path root = fs::temp_directory_path() / ("vc_loc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::ostringstream log;
  // The sink writes to log by reference, so it is declared after it and destroyed before it.
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
  int changes = 0;

  void SetUp() override {
    // Clears what a run that did not reach TearDown may have left.
    fs::remove_all(root);
    fs::create_directories(root / "Localisation");
    // "only.english" is left out of the other tables to exercise the fallback, and Hebrew is there
    // for the right-to-left flag.
    Write("English", R"({"play": "Play", "close": "Close", "only.english": "Only in English"})");
    Write("English_APP", R"({"review": "Leave a review"})");
    Write("German", R"({"play": "Spielen", "close": "Schließen"})");
    Write("German_APP", R"({"review": "Bewerten"})");
    Write("Hebrew", R"({"play": "שחק", "close": "סגירה"})");
    Write("French", R"({"play": "Jouer", "close": "Fermer"})");
    engine::Resources::SetSharedRoot(root);
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    engine::Preferences::Shared().DeleteAll();
    // An empty list keeps the machine's own language out of the results. Tests that need one
    // replace this before Start.
    LocalisationController::systemLanguages = [] { return std::vector<std::string>{}; };
    LocalisationController::onLanguageChangedE.Add([this] { ++changes; }, this);
    engine::Log::Get().sinks().push_back(sink);
  }
  void TearDown() override {
    auto& sinks = engine::Log::Get().sinks();
    // The logger is shared by the whole process. A sink left in it would go on writing to this
    // fixture's stream after the stream is gone.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    LocalisationController::onLanguageChangedE.RemoveOwner(this);
    LocalisationController::systemLanguages = nullptr;
    engine.reset();
    engine::Resources::SetSharedRoot({});
    fs::remove_all(root);
  }

  // Writes or replaces one table. The temporary stream closes on return, so the file is complete,
  // but it must be written before the controller loads that language.
  void Write(const std::string& name, const std::string& json) {
    std::ofstream(root / "Localisation" / (name + ".json"), std::ios::binary) << json;
  }
  // The step lets the new controller finish starting before a test looks at it. The store, the
  // tables and systemLanguages must be set up beforehand.
  LocalisationController* Start() {
    auto* c = engine::SceneObject::Create("Localisation")->AddComponent<LocalisationController>();
    engine->Step(0.016f);
    return c;
  }
  std::string Stored() const { return engine::Preferences::Shared().GetString("USER_LOCALE", "<none>"); }
  // Counts over everything logged since SetUp. The search resumes one character after each hit, so
  // overlapping matches would count too.
  size_t Count(const std::string& what) const {
    const std::string s = log.str();
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(LocalisationFixture, FirstRunLoadsEnglishAndStoresIt) {
  LocalisationController* c = Start();
  EXPECT_TRUE(c->Initialised);
  EXPECT_EQ(c->currentLanguage, Language::English);
  EXPECT_EQ(Stored(), "English");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(c->Text("review"), "Leave a review") << "the supplementary table is merged in";
}

TEST_F(LocalisationFixture, FirstRunFollowsTheSystemWhenItIsOneOfOurs) {
  // "uk" matches no language here and is passed over, so "de" wins by standing ahead of "fr".
  LocalisationController::systemLanguages = [] { return std::vector<std::string>{"uk", "de", "fr"}; };
  LocalisationController* c = Start();
  EXPECT_EQ(c->currentLanguage, Language::German) << "the first of the system's languages we have";
  EXPECT_EQ(Stored(), "German");
  EXPECT_EQ(c->Text("play"), "Spielen");
}

TEST_F(LocalisationFixture, StoredChoiceWinsAndSystemLanguageIsIgnoredThen) {
  engine::Preferences::Shared().SetString("USER_LOCALE", "French");
  LocalisationController::systemLanguages = [] { return std::vector<std::string>{"de"}; };
  EXPECT_EQ(Start()->currentLanguage, Language::French);
}

TEST_F(LocalisationFixture, UnknownOrTablelessStoredValuesGiveEnglish) {
  // The first is no language, the second has the wrong case, and the third is a known name without
  // a table. All three end as English, which also replaces the bad value in the store.
  for (const char* stored : {"Klingon", "english", "Tallana"}) {
    engine::Preferences::Shared().SetString("USER_LOCALE", stored);
    LocalisationController* c = Start();
    EXPECT_EQ(c->currentLanguage, Language::English) << stored;
    EXPECT_EQ(c->Text("play"), "Play") << stored;
    EXPECT_EQ(Stored(), "English") << stored;
    // Without this the next Start would put a second controller beside the old one.
    engine::DestroyImmediate(&c->sceneObject());
    engine->Step(0.016f);
  }
  EXPECT_EQ(Count("Tallana has no texts"), 1u);
}

TEST_F(LocalisationFixture, AMissingMainTableChangesNothingEvenWithItsSupplement) {
  Write("Dutch_APP", R"({"review": "Recensie"})");  // the main Dutch table is missing
  LocalisationController* c = Start();
  ASSERT_TRUE(c->SetLocalisation(Language::Hebrew));
  // Start and the switch to Hebrew have already raised the event, so the count is compared with
  // this value and not with zero.
  const int before = changes;
  EXPECT_FALSE(c->SetLocalisation(Language::Dutch));
  EXPECT_EQ(c->currentLanguage, Language::Hebrew);
  EXPECT_TRUE(c->RightToLeftLanguage) << "the flag follows what loaded, not the request";
  EXPECT_EQ(Stored(), "Hebrew");
  EXPECT_EQ(changes, before) << "no event";
  EXPECT_EQ(c->Text("play"), "שחק");

  EXPECT_FALSE(c->SetLocalisation(Language::Swedish)) << "both tables missing";
  EXPECT_EQ(c->currentLanguage, Language::Hebrew);
  EXPECT_EQ(changes, before);
  EXPECT_EQ(Stored(), "Hebrew");
}

TEST_F(LocalisationFixture, ABrokenMainTableIsLikeAMissingOne) {
  // The object is cut off after a comma, so the file exists but does not parse.
  Write("Italian", R"({"play": "Gioca", )");
  LocalisationController* c = Start();
  EXPECT_FALSE(c->SetLocalisation(Language::Italian));
  EXPECT_EQ(c->currentLanguage, Language::English);
  EXPECT_EQ(Stored(), "English");
}

TEST_F(LocalisationFixture, AKeyInBothTablesKeepsTheMainTextAndTheRestStillMerges) {
  Write("Polish", R"({"play": "Graj", "close": "Zamknij"})");
  // "play" stands between the other two both as written and in alphabetical order, so a merge that
  // stopped at the duplicate would lose "review" either way.
  Write("Polish_APP", R"({"first": "1", "play": "Zagraj", "review": "Napisz recenzję"})");
  LocalisationController* c = Start();
  ASSERT_TRUE(c->SetLocalisation(Language::Polish));
  EXPECT_EQ(c->Text("play"), "Graj");
  EXPECT_EQ(c->Text("first"), "1");
  EXPECT_EQ(c->Text("review"), "Napisz recenzję") << "entries after the duplicate are merged too";
  EXPECT_EQ(Count("\"play\" is in both tables"), 1u);
}

TEST_F(LocalisationFixture, EntriesThatAreNotTextsAreSkipped) {
  // The number, the object, the array and the null make the four reports counted below; "ok" is
  // the one usable entry.
  Write("Greek", R"({"play": 3, "close": {"nested": "x"}, "list": ["a"], "ok": "Εντάξει", "none": null})");
  LocalisationController* c = Start();
  ASSERT_TRUE(c->SetLocalisation(Language::Greek));
  EXPECT_EQ(c->Text("ok"), "Εντάξει");
  EXPECT_EQ(c->Text("play"), "Play") << "skipped, so English shows";
  EXPECT_EQ(Count("not a text; skipped"), 4u);
}

TEST_F(LocalisationFixture, AMissingKeyShowsEnglishThenTheKeyAndIsLoggedOnce) {
  LocalisationController* c = Start();
  ASSERT_TRUE(c->SetLocalisation(Language::German));
  // Each round asks for "nowhere" twice, through Text and through GetText, so six lookups must
  // leave a single report. GetText returns nothing where Text falls back to the key.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c->Text("only.english"), "Only in English");
    EXPECT_EQ(c->Text("nowhere"), "nowhere");
    EXPECT_FALSE(c->GetText("nowhere").has_value());
  }
  EXPECT_EQ(Count("lacks \"only.english\""), 1u);
  EXPECT_EQ(Count("Invalid Key: nowhere"), 1u);
}

TEST_F(LocalisationFixture, NoTablesAtAllShowKeysWithoutCrashing) {
  // With even the English table gone no load can succeed, so nothing is stored and no event is
  // raised, yet the controller still counts as initialised.
  fs::remove_all(root / "Localisation");
  LocalisationController* c = Start();
  EXPECT_TRUE(c->Initialised);
  EXPECT_FALSE(c->localisedTexts.has_value());
  EXPECT_EQ(c->Text("play"), "play");
  EXPECT_EQ(Stored(), "<none>");
  EXPECT_EQ(changes, 0);
}

TEST_F(LocalisationFixture, ALanguageButtonsEventSwitchesWhileTheControllerIsEnabled) {
  LocalisationController* c = Start();
  onLanguageSelectedE.Raise(Language::Hebrew);
  EXPECT_EQ(c->currentLanguage, Language::Hebrew);
  EXPECT_TRUE(c->RightToLeftLanguage);
  // French has a table, so if the language stays Hebrew it is because the disabled controller no
  // longer listens, not because a load failed.
  c->SetEnabled(false);
  onLanguageSelectedE.Raise(Language::French);
  EXPECT_EQ(c->currentLanguage, Language::Hebrew);
}

TEST(LocalisationPlaceholders, EveryOccurrenceIsReplacedAndValuesAreNotRescanned) {
  EXPECT_EQ(LocalisationController::ReplacePlaceholders("{weapon}: {count} at most, {count}!", {{"weapon", "Mine"}, {"count", "3"}}),
            "Mine: 3 at most, 3!");
  // The value contains its own placeholder, so replacing again in the result would not come to an
  // end.
  EXPECT_EQ(LocalisationController::ReplacePlaceholders("{a}", {{"a", "{a}{a}"}}), "{a}{a}");
  EXPECT_EQ(LocalisationController::ReplacePlaceholders("{b}", {{"a", "x"}}), "{b}");
}

TEST(LanguageNames, NamesRoundTripAndSystemCodesMap) {
  // Goes through the enum by number, so its values must run from 0 without gaps up to
  // kLanguageCount.
  for (int i = 0; i < kLanguageCount; ++i) {
    const auto l = static_cast<Language>(i);
    EXPECT_EQ(LanguageFromName(LanguageName(l)), l);
  }
  EXPECT_EQ(LanguageName(Language::Tallana), "Tallana");
  EXPECT_EQ(static_cast<int>(Language::Tallana), 19);
  EXPECT_FALSE(IsOffered(Language::Tallana));
  EXPECT_EQ(OfferedLanguages().size(), 22u);
  // Covers a region suffix, upper case, the former codes "iw" and "in", and two codes that share
  // one language.
  const std::pair<const char*, Language> codes[] = {{"pt", Language::Portuguese}, {"pt_BR", Language::Portuguese},
                                                    {"zh", Language::Chinese},    {"iw", Language::Hebrew},
                                                    {"fil", Language::Filipino},  {"tl", Language::Filipino},
                                                    {"in", Language::Indonesian}, {"DE", Language::German}};
  for (const auto& [code, language] : codes) EXPECT_EQ(LanguageFromLocaleCode(code), language) << code;
  EXPECT_FALSE(LanguageFromLocaleCode("uk").has_value());
  // "C" is the POSIX default locale and names no language.
  EXPECT_FALSE(LanguageFromLocaleCode("C").has_value());
}

}  // namespace
