// The interface's draw list is kept while nothing on screen changed, and made again after any
// change to what it draws: every kind of change must be seen, or the screen would freeze.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Ui.h"

namespace {

using namespace engine::ui;

// A small screen with one of each thing the cases change: a rounded panel in a group, holding an
// icon and a label. The raw pointers are shortcuts into the scene and own nothing. The engine is
// declared first, so it is destroyed after the other members.
struct ReuseScreen {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  UiSystem* ui = nullptr;
  engine::SceneObject* panel = nullptr;
  Image* icon = nullptr;
  Text* label = nullptr;
  CanvasGroup* group = nullptr;
  std::shared_ptr<Bitmap> bitmap = std::make_shared<Bitmap>();

  ReuseScreen() {
    auto& render = engine->AddSystem(std::make_unique<engine::RenderSystem>(std::make_unique<engine::NullDevice>(1280, 720)));
    ui = &engine->AddSystem(std::make_unique<UiSystem>(&render));
    // The interface takes the window's size every frame.
    engine::Screen::SetSize(1280, 720);
    Screen::Set({1280, 720});
    auto* canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    panel = Child("panel", canvas, {100, 100}, {300, 200});
    panel->AddComponent<Image>()->cornerRadius = 12;
    group = panel->AddComponent<CanvasGroup>();
    auto* iconObject = Child("icon", panel, {20, 20}, {64, 64});
    bitmap->Resize(8, 8);
    icon = iconObject->AddComponent<Image>();
    icon->sprite.bitmap = bitmap;
    label = Child("label", panel, {100, 20}, {180, 40})->AddComponent<Text>();
    label->text = "Meteor";
  }
  // Anchors and pivot are all at the lower left, so pos is the offset of the child's lower left
  // corner from the parent's, and resizing the parent does not move the child.
  static engine::SceneObject* Child(const char* name, engine::SceneObject* parent, glm::vec2 pos, glm::vec2 size) {
    auto* o = engine::SceneObject::Create(name);
    o->SetLayer(5);
    o->transform().SetParent(&parent->transform(), false);
    o->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, pos, size);
    return o;
  }
  // Returns a copy, so that a list taken before a change can still be compared after the next
  // build has replaced it.
  std::vector<UiVertex> Vertices() { return ui->BuildDrawList().vertices(); }
};

// Compares raw bytes, so even the smallest difference in a vertex counts. Sizes are checked first,
// which keeps memcmp within both arrays.
bool SameVertices(const std::vector<UiVertex>& a, const std::vector<UiVertex>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(UiVertex)) == 0;
}

// Each round first shows that an untouched screen keeps its list, then applies one change and
// expects a rebuild with different vertices. Both checks are needed: the flag alone would accept a
// rebuild that ignored the change.
TEST(DrawListReuse, AStillScreenKeepsItsListAndEveryChangeRebuildsIt) {
  struct Case {
    const char* change;
    std::function<void(ReuseScreen&)> apply;
  };
  // The cases run in order on one screen and their changes add up, so the order matters. The icon
  // has to be hidden before it can be shown, and switched off before it can be switched on. The
  // screen size comes last, because a later engine step would take the window's size again.
  const std::vector<Case> cases = {
      {"a colour", [](ReuseScreen& s) { s.icon->colour = {1, 0, 0, 1}; }},
      {"a selectable's tint", [](ReuseScreen& s) { s.icon->stateTint = {0.8f, 0.8f, 0.8f, 1}; }},
      {"a parent's size", [](ReuseScreen& s) { s.panel->GetComponent<RectTransform>()->sizeDelta = {320, 200}; }},
      {"a parent's position", [](ReuseScreen& s) { s.panel->GetComponent<RectTransform>()->anchoredPosition = {90, 100}; }},
      {"anchors", [](ReuseScreen& s) { s.panel->GetComponent<RectTransform>()->SetAnchors({0.1f, 0}, {0.1f, 0}); }},
      {"a tween's scale", [](ReuseScreen& s) { s.panel->transform().SetLocalScale(glm::vec3(0.5f)); }},
      {"a group's alpha", [](ReuseScreen& s) { s.group->alpha = 0.5f; }},
      {"an element hidden", [](ReuseScreen& s) { s.icon->sceneObject().SetActive(false); }},
      {"an element shown", [](ReuseScreen& s) { s.icon->sceneObject().SetActive(true); }},
      {"a graphic switched off", [](ReuseScreen& s) { s.icon->SetEnabled(false); }},
      {"a graphic switched on", [](ReuseScreen& s) { s.icon->SetEnabled(true); }},
      {"a label's words", [](ReuseScreen& s) { s.label->text = "Energy Orb"; }},
      {"a label's size", [](ReuseScreen& s) { s.label->fontSize = 30; }},
      {"a fill", [](ReuseScreen& s) {
         // Two fields change together here, and the one rebuild has to pick up both.
         s.icon->type = Image::Type::Filled;
         s.icon->fillAmount = 0.5f;
       }},
      {"a new element", [](ReuseScreen& s) { ReuseScreen::Child("new", s.panel, {0, 0}, {10, 10})->AddComponent<Image>(); }},
      {"the screen's size", [](ReuseScreen& s) { Screen::Set({1080, 2340}); }},
  };
  ReuseScreen s;
  std::vector<UiVertex> last = s.Vertices();
  ASSERT_FALSE(last.empty());
  for (const Case& c : cases) {
    // A whole engine frame passes with no change applied, so the frame itself must not make the
    // list look out of date.
    s.engine->Step(1.0f / 60.0f);
    EXPECT_TRUE(SameVertices(s.Vertices(), last)) << "before " << c.change;
    EXPECT_FALSE(s.ui->rebuiltLastFrame()) << "nothing changed before " << c.change;
    c.apply(s);
    // The build has to come before rebuiltLastFrame is read, since the flag describes the latest
    // build.
    const std::vector<UiVertex> now = s.Vertices();
    EXPECT_TRUE(s.ui->rebuiltLastFrame()) << c.change;
    EXPECT_FALSE(SameVertices(now, last)) << c.change << " shows";
    // The changed screen becomes the baseline for the next case.
    last = now;
  }
  // The screen size is static and outlives this test, so it is put back for those that follow.
  Screen::Set({1280, 720});
}

// What a new bitmap version shows is uploaded by the renderer; the list itself is made again
// only where the geometry could differ, and is the one a fresh build gives.
TEST(DrawListReuse, AKeptListIsTheOneAFreshBuildGives) {
  ReuseScreen s;
  s.Vertices();
  s.icon->colour = {0, 1, 0, 1};
  const std::vector<UiVertex> kept = s.Vertices();
  // Turns reuse off, so the next call builds from nothing and can be compared with the list made
  // under reuse.
  s.ui->keepUnchangedList = false;
  EXPECT_TRUE(SameVertices(s.Vertices(), kept));
  EXPECT_TRUE(s.ui->rebuiltLastFrame());
  s.ui->keepUnchangedList = true;
  // Only the version moves and the vertices may well stay the same, so the flag is checked here
  // and not the geometry.
  ++s.bitmap->version;
  s.Vertices();
  EXPECT_TRUE(s.ui->rebuiltLastFrame()) << "a redrawn bitmap";
}

}  // namespace
