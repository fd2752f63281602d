/*
 * Checks that texts, buttons, hints and panels follow a change of language, and that the labels
 * still fit their boxes afterwards. Most tests run on a fixture that adds a LocalisationController
 * to the plain UI fixture, switch language with SetLocalisation and read the Text components back.
 * The last test builds the menu and game screen on a GL device and measures every label in each
 * offered language. Both routes call ResetStore before they build any interface, so that neither
 * saved preferences nor the machine's languages influence the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/Preferences.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Faction.h"
#include "game/content/ScenarioList.h"
#include "game/flow/CreationPanel.h"
#include "game/flow/ExtrasPanel.h"
#include "game/flow/GameControlsUI.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GameScreenUI.h"
#include "game/flow/LanguagePanel.h"
#include "game/flow/SettingsPanel.h"
#include "game/flow/UIPopulateAlliances.h"
#include "game/flow/UIShipIndicators.h"
#include "game/flow/UiBuild.h"
#include "game/settings/LocalisationController.h"
#include "game/ui/UIButtonLocalisation.h"
#include "game/ui/UIHighlightUsedLanguage.h"
#include "game/ui/UILocalisedText.h"
#include "game/weapons/UIWeaponHint.h"
#include "game/weapons/WeaponController.h"
#include "tests/engine/render/RenderHarness.h"
#include "tests/game/ui/GameUiFixture.h"

using namespace engine::ui;
using namespace Quillon::Localisation;
using engine::SceneObject;

namespace {

// The store is shared by the whole process, so it is emptied as well as kept in memory. The hook
// reports no system languages, which makes the result the same on every machine.
void ResetStore() {
  engine::Preferences::OpenShared(engine::Preferences::kInMemory);
  engine::Preferences::Shared().DeleteAll();
  LocalisationController::systemLanguages = [] { return std::vector<std::string>{}; };
}

struct LocalisedUi : GameUiFixture {
  LocalisationController* controller = nullptr;

  // The base comes first because it creates the event system that Frame uses. The store is reset
  // before the controller exists, and one frame runs with the controller in place before the test
  // body starts.
  void SetUp() override {
    GameUiFixture::SetUp();
    ResetStore();
    controller = SceneObject::Create("LocalisationController")->AddComponent<LocalisationController>();
    Frame();
  }
  void TearDown() override {
    // The hook is static and outlives the fixture, so the replacement set by ResetStore is taken
    // out again.
    LocalisationController::systemLanguages = nullptr;
    GameUiFixture::TearDown();
  }

  // The text and the left alignment are set before Bind, so the label is complete when it is
  // bound. "authored" is no translation, so a label that was never updated is easy to spot. Left
  // is set explicitly because the right-to-left test watches it flip.
  Text* Localised(const char* key, SceneObject* parent = nullptr) {
    SceneObject* o = Element("Label", {0, 0}, {300, 40}, parent);
    Text* t = o->AddComponent<Text>();
    t->text = "authored";
    t->alignment = engine::HorizontalAlign::Left;
    UILocalisedText::Bind(*t, key);
    return t;
  }
};

TEST_F(LocalisedUi, HebrewTurnsEveryTextRightToLeftAndFrenchTurnsItBack) {
  Text* a = Localised("menu.play");
  Text* b = Localised("settings.music");
  ASSERT_TRUE(controller->SetLocalisation(Language::Hebrew));
  for (Text* t : {a, b}) {
    EXPECT_TRUE(t->rightToLeft) << t->text;
    EXPECT_EQ(t->language, "he");
    EXPECT_EQ(t->alignment, engine::HorizontalAlign::Right) << "a caption pinned left moves to the right";
  }
  EXPECT_EQ(a->text, "שחק");
  // Going back to a left-to-right language must restore the alignment the label began with; a flip
  // that was only ever applied one way would leave Right here.
  ASSERT_TRUE(controller->SetLocalisation(Language::French));
  for (Text* t : {a, b}) {
    EXPECT_FALSE(t->rightToLeft);
    EXPECT_EQ(t->alignment, engine::HorizontalAlign::Left);
  }
  EXPECT_EQ(a->text, "Jouer");
}

TEST_F(LocalisedUi, ATextWithAnEmptyKeyIsNeverTouched) {
  Text* t = Localised("");
  // Written after the binding, so an overwrite by the language change or by the following frame
  // would show. The flags are checked as well, since Arabic would otherwise turn the text round.
  t->text = "mine";
  ASSERT_TRUE(controller->SetLocalisation(Language::Arabic));
  Frame();
  EXPECT_EQ(t->text, "mine");
  EXPECT_FALSE(t->rightToLeft);
  EXPECT_EQ(t->language, "en");
}

TEST_F(LocalisedUi, ATextEnabledAfterAChangeShowsTheNewLanguageAtOnce) {
  // The label is created under a closed panel and the language changes while it is closed, so the
  // label has to catch up on its own later.
  SceneObject* parent = Inactive("Panel", {0, 0});
  Text* t = Localised("menu.settings", parent);
  ASSERT_TRUE(controller->SetLocalisation(Language::Japanese));
  // No frame runs between this and the checks: the update must happen while the object is being
  // activated, or the old language would show for a frame.
  parent->SetActive(true);
  EXPECT_EQ(t->text, "設定");
  EXPECT_EQ(t->language, "ja");
}

TEST_F(LocalisedUi, AMissingKeyShowsEnglishNotThePreviousLanguage) {
  Text* t = Localised("menu.play");
  ASSERT_TRUE(controller->SetLocalisation(Language::German));
  EXPECT_EQ(t->text, "Spielen");
  // A language whose table lacks the key: the English text, never the German one left over.
  controller->localisedTexts->erase("menu.play");
  // The key was erased from the table in use without any change of language, so the label is told
  // to refresh by hand. "Spielen" is still in it at this point, and keeping that would be the
  // error.
  UILocalisedText* l = t->GetComponent<UILocalisedText>();
  l->UpdateLocale();
  EXPECT_EQ(t->text, "Play");
}

TEST_F(LocalisedUi, TheCurrentLanguagesButtonIsSelectedAfterThreeTenthsOfASecond) {
  SceneObject* panel = Quillon::UI::BuildLanguagePanel(*canvasObject);
  panel->SetActive(true);
  // The two waits bracket the mark: 0.25 s is still before 0.3 s and nothing may be selected,
  // while the further 0.1 s makes 0.35 s and the button must be selected.
  Seconds(0.25f);
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
  Seconds(0.1f);
  ASSERT_NE(events->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(events->currentSelectedGameObject()->name(), "English");

  // Another language: its button, whatever the case of the name.
  panel->SetActive(false);
  // Changed while the panel is closed. Opening it again starts a new wait, so the full 0.35 s is
  // needed once more.
  ASSERT_TRUE(controller->SetLocalisation(Language::Thai));
  panel->SetActive(true);
  Seconds(0.35f);
  ASSERT_NE(events->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(events->currentSelectedGameObject()->name(), "Thai");
}

TEST_F(LocalisedUi, PressingALanguageButtonSwitchesStoresAndRenamesTheSettingsButton) {
  SceneObject* settings = Quillon::UI::BuildSettingsPanel(*canvasObject);
  settings->SetActive(true);
  Frame();
  std::vector<UIButtonLocalisation*> buttons;
  engine::Engine::Get().FindObjectsOfType(buttons, true);
  // Exactly one button for each offered language; a missing or doubled one fails before any is
  // pressed.
  ASSERT_EQ(buttons.size(), OfferedLanguages().size());
  auto german = std::find_if(buttons.begin(), buttons.end(), [](auto* b) { return b->selectedLanguage == Language::German; });
  ASSERT_NE(german, buttons.end());
  (*german)->OnButtonPressed();
  EXPECT_EQ(controller->currentLanguage, Language::German);
  // The preference holds the language's English name, not its tag or its own name. Changing that
  // form would make choices already stored unreadable under the new one.
  EXPECT_EQ(engine::Preferences::Shared().GetString("USER_LOCALE"), "German");
  std::vector<Text*> texts;
  engine::Engine::Get().FindObjectsOfType(texts);
  // Both texts are looked for by content among all those found, so the test does not depend on
  // where the settings panel places them.
  bool named = false, captioned = false;
  for (Text* t : texts) {
    named = named || t->text == "Deutsch";
    captioned = captioned || t->text == "Sprache";
  }
  EXPECT_TRUE(named) << "the language button names the language in its own words";
  EXPECT_TRUE(captioned);
}

TEST_F(LocalisedUi, WeaponHintsAreWholeSentencesInTheLanguage) {
  Quillon::Weapons::WeaponTemplate laser;
  laser.tmpl.name = "Laser";
  laser.type = Quillon::Weapons::WeaponType::HOLD_TO_FIRE;
  ASSERT_TRUE(controller->SetLocalisation(Language::German));
  // The weapon's type picks the sentence, here the one for holding, and the name is put into it.
  // RefusalFor also takes the limit and fills it in as the count, 2 in this case.
  EXPECT_EQ(Quillon::Weapons::UIWeaponHint::HintFor(&laser), "Laser: Irgendwo im All halten, um zu feuern");
  EXPECT_EQ(Quillon::Weapons::UIWeaponHint::RefusalFor(&laser, 2), "Laser: Höchstens 2 gleichzeitig, warte, bis eine einschlägt");
  // The type stays at its default, which gives the tapping sentence. The tables have no name for
  // "Rock", so only the sentence around it is translated.
  Quillon::Weapons::WeaponTemplate modded;
  modded.tmpl.name = "Rock";
  EXPECT_EQ(Quillon::Weapons::UIWeaponHint::HintFor(&modded), "Rock: Irgendwo im All tippen, um sie einzusetzen")
      << "a weapon without a key keeps its own name";
}

// The Ships row names each faction in the language; a faction the tables do not know (a mod's)
// keeps the name it was given.
TEST_F(LocalisedUi, FactionTogglesShowTheirNameInTheLanguage) {
  Quillon::AI::Faction ember;
  ember.factionName = "Ember Clans";
  ember.nameKey = "faction.ember";
  Quillon::AI::Faction modded;
  modded.factionName = "Rust Pact";
  // A faction as a mod might add it: it has a key, but one the tables lack, so the name it was
  // given must be used and not the key.
  modded.ID = 7;
  modded.nameKey = "faction.rust";
  Quillon::UI::GameScreenOptions options;
  options.factions = {&ember, &modded};
  // Built before the language changes, so the row has to follow the switch; it is not simply
  // created in German.
  Quillon::UI::BuildGameScreenUI(options);
  Frame();
  ASSERT_TRUE(controller->SetLocalisation(Language::German));
  // Finds an entry by its object name and returns the first text beneath it. The object keeps the
  // faction's original name in every language, so "Ember Clans" still finds the label that reads
  // "Glutclans". An absent entry gives "(no entry)", which then shows in the failure message.
  const auto label = [](const char* entry) -> std::string {
    std::vector<SceneObject*> all;
    engine::Engine::Get().GetAllObjects(all);
    for (SceneObject* o : all)
      if (o->name() == entry)
        if (const Text* t = o->GetComponentInChildren<Text>(true)) return t->text;
    return "(no entry)";
  };
  EXPECT_EQ(label("Ember Clans"), "Glutclans");
  EXPECT_EQ(label("Rust Pact"), "Rust Pact");
  EXPECT_EQ(label("Ships"), "Schiffe");
}

// The creator's status line is written by the panel, yet follows the language like a label.
TEST_F(LocalisedUi, TheCreatorsStatusLineFollowsTheLanguageWithItsFile) {
  CreationPanelUI creator = BuildCreationPanel(canvasObject);
  Frame();
  Text* status = creator.panel->status.get();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text, "Drag on the planet to build it up");
  // The panel is handed a key and its arguments, not a finished sentence. That is what lets the
  // line be put together again in another language later.
  creator.panel->SetStatus("creator.loaded", {{"file", "custom_planet_map.png"}});
  EXPECT_EQ(status->text, "Loaded custom_planet_map.png");
  ASSERT_TRUE(controller->SetLocalisation(Language::German));
  // The file name moves from the end of the English sentence to the front of the German one, so
  // translating the words alone would not do: the arguments must be filled in anew.
  EXPECT_EQ(status->text, "custom_planet_map.png geladen");
  ASSERT_TRUE(controller->SetLocalisation(Language::Hebrew));
  EXPECT_TRUE(status->rightToLeft);
  EXPECT_EQ(status->text, "custom_planet_map.png נפתח");
}

// Every label of the menu, its panels and the game screen, laid out with its language's fonts
// at the window sizes the game is played at: nothing missing, nothing cut off.
struct ScreenSize {
  int width, height;
};
// gtest finds this overload through the type's namespace and prints a failing parameter as
// 1280x720 and not as raw bytes.
void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }

// The parameter is the window size only. Languages are looped over inside the test, so the
// interface is built once for each size and then switched, as in play.
class LocalisedLabelsFit : public ::testing::TestWithParam<ScreenSize> {};

// A line that starts inside a word: both characters around the break are letters of a
// script that puts spaces between words.
bool BreaksAWord(const Text& t, size_t* where = nullptr) {
  // Starts at the second line, since the first has no break before it.
  for (size_t i = 1; i < t.layout().lines.size(); ++i) {
    const size_t at = t.layout().lines[i].byteStart;
    // A break at either end of the text has no character on one of its sides, so no word can be
    // cut there.
    if (at == 0 || at >= t.text.size()) continue;
    // Steps back to the first byte of the character before the break, since UTF-8 continuation
    // bytes all have the form 10xxxxxx. With "é" (C3 A9) ending at byte 2, it starts on A9, which
    // is a continuation, and moves to C3, which is not.
    size_t before = at - 1;
    while (before > 0 && (static_cast<unsigned char>(t.text[before]) & 0xC0) == 0x80) --before;
    // Next advances the position it is given, so it works on a copy and both offsets stay as they
    // are.
    size_t p = before;
    const char32_t a = engine::Utf8::Next(t.text, p);
    p = at;
    const char32_t b = engine::Utf8::Next(t.text, p);
    // CJK punctuation (full stops, commas, brackets, full-width forms) may end or start a line.
    const auto spaced = [](char32_t c) {
      // True for a character that may not stand beside a break. With "Play now" broken before the
      // n, the character in front is a space, so the break is fine; broken between l and a, both
      // sides are letters and it is reported. Hyphens and slashes may end a line, and Thai, Han
      // and Kana are exempt because they do not put spaces between words.
      const engine::Script s = engine::ScriptOf(c);
      const bool cjkPunctuation = (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
      return c > U' ' && c != 0x200B && c != U'-' && c != U'/' && s != engine::Script::Thai && s != engine::Script::Han &&
             s != engine::Script::Kana && !cjkPunctuation;
    };
    if (spaced(a) && spaced(b)) {
      // Written only when a break is found; otherwise the caller's value is left alone.
      if (where) *where = at;
      return true;
    }
  }
  return false;
}

void ExpectFits(const Text& t, const std::string& where) {
  if (t.text.empty()) return;
  const glm::vec2 preferred = t.preferredSize();
  const glm::vec2 box = t.rectTransform()->rect().size();
  // Filled in while the condition below is evaluated. gtest builds the message only after a
  // failure, so the offset is set by the time it is used.
  size_t at = 0;
  EXPECT_FALSE(BreaksAWord(t, &at)) << where << ": \"" << t.text << "\" breaks inside a word, before \""
                                    << t.text.substr(at, 12) << "\"";
  EXPECT_EQ(t.missingGlyphs(), 0u) << where << ": " << t.text;
  // Half a unit of slack absorbs rounding in the layout: in a box 300 wide, 300.5 passes and 301
  // fails.
  EXPECT_LE(preferred.x, box.x + 0.5f) << where << ": \"" << t.text << "\" is too wide for " << box.x;
  EXPECT_LE(preferred.y, box.y + 0.5f) << where << ": \"" << t.text << "\" is too tall for " << box.y;
}

TEST_P(LocalisedLabelsFit, InEveryLanguage) {
  const ScreenSize s = GetParam();
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h, s.width, s.height);
  ResetStore();
  h.engine->AddSystem(std::make_unique<UiSystem>(h.render));
  h.engine->Step(0.016f);
  Quillon::UI::AddInterfaceBasics();
  SceneObject* menu = Quillon::SceneManagement::BuildMenuInterface();
  Quillon::UI::GameScreenUI screen = Quillon::UI::BuildGameScreenUI();
  std::vector<const ScenarioEntry*> scenarios;
  for (const auto& e : ShippedScenarios()) scenarios.push_back(&e);
  // front() on an empty vector is undefined, so an empty list selects no scenario.
  BuildGameControls(screen, scenarios, scenarios.empty() ? nullptr : scenarios.front());
  Quillon::UI::BuildReviewDialog(*Quillon::UI::MakeCanvas("ReviewUI", 40));
  Quillon::UI::BuildPilotDisplay(*Quillon::UI::MakeCanvas("PilotUI", 13));
  // The alliance panel with the shipped factions: its title, names and states.
  SceneObject::Create("Allegiances")->AddComponent<AllegianceManager>()->Initialise();
  Quillon::UI::BuildAlliancePanel(*Quillon::UI::MakeCanvas("AllianceUI", 12));
  Quillon::Weapons::WeaponController::onRemoteWeaponUsedE.Raise();
  // Half a second of frames before the panels are opened and anything is measured.
  for (int i = 0; i < 30; ++i) h.engine->Step(1.0f / 60.0f);
  // Every panel open at once: they overlap, which does not matter here.
  for (const char* name : {"SettingsPanel", "LanguagePanel", "ExtrasPanel", "AchievementsWindow", "ReviewDialog",
                           "PauseOverlay", "ScenarioList", "CreationTools", "SaveMenu", "LoadMenu", "ColourPickerPanel",
                           "GridColourPanel", "SignInButton", "AchievementsButton", "PilotDisplay", "HelpPage0", "HelpPage1",
                           "HelpPage2"}) {
    std::vector<SceneObject*> all;
    h.engine->GetAllObjects(all);
    for (SceneObject* o : all)
      if (o->name() == name) o->SetActive(true);
  }
  (void)menu;
  LocalisationController* c = LocalisationController::instance();
  ASSERT_NE(c, nullptr);
  // This label is borrowed below to measure sentences that would normally appear one at a time, so
  // its box is the one each of them has to fit.
  Text* hint = screen.hint->GetComponentInChildren<Text>();
  ASSERT_NE(hint, nullptr);

  std::vector<std::string> weaponKeys;
  std::vector<std::string> ownHintKeys{"hint.weapon.Terraformer"};
  for (const auto& cat : Quillon::UI::WeaponMenuContent())
    for (const auto& w : cat.weapons) {
      weaponKeys.push_back(std::string("weapon.") + w.weapon);
      // Only some weapons have a sentence of their own, so the table is asked first; the rest are
      // covered by the general hints.
      if (c->HasKey(std::string("hint.weapon.") + w.weapon)) ownHintKeys.push_back(std::string("hint.weapon.") + w.weapon);
    }
  // One key is listed by hand, so at least eight must come from the menu. Without this, a changed
  // key prefix would leave those sentences unmeasured and the test would still pass.
  ASSERT_GE(ownHintKeys.size(), 9u);
  // The creator's status line, with what it is filled with in play.
  std::vector<SceneObject*> statusObjects;
  h.engine->GetAllObjects(statusObjects);
  Text* status = nullptr;
  // The name "Status" alone is not enough to identify the creator's line, so the parent has to
  // match too.
  for (SceneObject* o : statusObjects)
    if (o->name() == "Status" && o->transform().parent() && o->transform().parent()->sceneObject().name() == "CreationTools")
      status = o->GetComponentInChildren<Text>();
  ASSERT_NE(status, nullptr);

  for (Language language : OfferedLanguages()) {
    ASSERT_TRUE(c->SetLocalisation(language)) << LanguageName(language);
    // A few frames let the new texts be laid out before they are measured.
    for (int i = 0; i < 3; ++i) h.engine->Step(1.0f / 60.0f);
    const std::string where(LanguageName(language));
    // Gathered again for each language, so objects created or opened since the last round are
    // included.
    std::vector<Text*> texts;
    h.engine->FindObjectsOfType(texts);
    // Guards against passing on a nearly empty screen, where there would be little to measure.
    ASSERT_GT(texts.size(), 60u);
    for (Text* t : texts) ExpectFits(*t, where);
    // The hint's sentences, with each weapon's name.
    for (const std::string& weapon : weaponKeys) {
      // Looked up after the switch, so the name and the sentence around it are in the same
      // language, as the player sees them.
      const std::string name = c->Text(weapon);
      for (const char* key : {"hint.aim", "hint.hold", "hint.remote", "hint.pilot", "hint.tap", "hint.unavailable"}) {
        hint->text = c->Format(key, {{"weapon", name}});
        ExpectFits(*hint, where + " " + key);
      }
      // The limit sentence needs a second argument, and a two-digit count takes more room than a
      // single digit.
      hint->text = c->Format("hint.limit", {{"weapon", name}, {"count", "10"}});
      ExpectFits(*hint, where + " hint.limit");
    }
    hint->text = c->Text("hint.none");
    ExpectFits(*hint, where + " hint.none");
    for (const std::string& key : ownHintKeys) {
      hint->text = c->Format(key, {{"weapon", "W"}});
      ExpectFits(*hint, where + " " + key);
    }
    for (const char* key : {"creator.start", "creator.saveFailed", "creator.ready"}) {
      status->text = c->Text(key);
      ExpectFits(*status, where + " " + key);
    }
    // Measured with a file name in place, since the bare sentence would be far shorter than the
    // line shown in play.
    status->text = c->Format("creator.loaded", {{"file", "custom_planet_map.png"}});
    ExpectFits(*status, where + " creator.loaded");
  }
  // The selection is held statically by WeaponController, so it is cleared before the next test
  // builds its own screen.
  Quillon::Weapons::WeaponController::SelectWeapon(nullptr);
}

// One wide window and one tall one. The portrait size is both narrower and higher, so labels that
// fit in one may not fit in the other.
INSTANTIATE_TEST_SUITE_P(Sizes, LocalisedLabelsFit, ::testing::Values(ScreenSize{1280, 720}, ScreenSize{1080, 2340}));

}  // namespace
