/*
 * Builds the extras panel, the achievements window and the review dialog, and creates the object
 * that carries the platform services. The window and the dialog share one pattern: a host node
 * carries the view component, and the visible node under it starts hidden. The view offers itself
 * through Service while it is enabled, so other code can open the window or ask for a review
 * without knowing the nodes. AchievementsWindowView rewrites its state texts from the local
 * profile when shown; ReviewDialogView holds a caller's callback until Choose answers it.
 */
#include "game/flow/ExtrasPanel.h"

#include <ctime>
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Ui.h"
#include "game/flow/UiBuild.h"
#include "game/foundation/Service.h"
#include "game/services/AchievementTracker.h"
#include "game/services/Achievements.h"
#include "game/services/CloudController.h"
#include "game/services/ExternalController.h"
#include "game/services/RatingController.h"
#include "game/settings/ColourController.h"
#include "game/settings/LocalisationController.h"
#include "game/ui/EscapeKeyTriggerEvent.h"
#include "game/ui/UIButtonPanel.h"
#include "game/ui/UILocalisedText.h"

namespace Quillon::UI {

using namespace engine::ui;
using Core::ColourController;
using Core::Palette;
using engine::SceneObject;
using Services::ReviewChoice;
using Utilities::Service;

namespace {

constexpr float kPanelWidth = 560.0f;
// Darker than the buttons, so they stand out; opaque, as these open over other screens.

SceneObject* ButtonNode(SceneObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                        const std::string& key, std::string_view icon = {}, bool literal = false) {
  SceneObject* o = Node(name, parent, anchor, {0.5f, 0.5f}, pos, size);
  Panel(o, ColourController::DefaultColour(), 16.0f);
  o->AddComponent<Button>();
  // The icon sits 28 units in from the left edge: for a width of 512 that is -256 + 28 = -228 from
  // the middle. The text then moves 16 to the right to balance it.
  if (!icon.empty()) Icon(o, icon, {-size.x * 0.5f + 28.0f, -12.0f}, 28.0f, ColourController::DefaultIconColour());
  // With `literal` set, `key` is itself the text to show and is not looked up.
  Text* t = literal ? Label(o, key, 20.0f, 0.0f, size.y) : LocalisedLabel(o, key, 20.0f, 0.0f, size.y);
  if (!icon.empty()) t->sceneObject().GetComponent<RectTransform>()->anchoredPosition.x = 16.0f;
  FocusRing(o, 16.0f);
  return o;
}

void CloseOnEscape(SceneObject* panel) {
  auto* escape = panel->AddComponent<EscapeKeyTriggerEvent>();
  // A Ref and not a raw pointer, so the handler can tell when the panel is gone.
  escape->OnEscapeEvent = [p = engine::Ref<SceneObject>(panel)] {
    if (p) p->SetActive(false);
  };
}

void CloseButton(SceneObject* panel, float width) {
  SceneObject* close = ButtonNode(panel, "CloseButton", {0.5f, 0.0f}, {0.0f, 44.0f}, {width, 52.0f}, "common.close");
  auto* b = close->AddComponent<UIButtonPanel>();
  b->panel = panel;
  b->action = UIButtonPanel::Action::Close;
}

// Turns seconds since the epoch into a date in the local time zone, so the day can differ from the
// UTC one. The two platform calls take their arguments in opposite order; both fill the caller's
// struct and not a shared one.
std::string DateOf(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
  return buffer;
}

SceneObject* BuildAchievementsWindow(SceneObject& canvas) {
  const auto all = Cloud::AllAchievements();
  constexpr float kRow = 48.0f;
  // Title area, rows and close button: eleven rows give 72 + 528 + 80 = 680.
  const float height = 72.0f + kRow * static_cast<float>(all.size()) + 80.0f;
  SceneObject* host = Node("AchievementsHost", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  SceneObject* window = Node("AchievementsWindow", host, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, height});
  window->SetActive(false);
  Panel(window, Palette::modalPanel, 24.0f);
  // Eleven rows are taller than a short window.
  FitOnScreen(window);
  SceneObject* title = Node("Title", window, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -14.0f}, {640.0f, 48.0f});
  LocalisedLabel(title, "achievements.title", 30.0f, 0.0f, 48.0f);
  // The view sits on the host because the window starts inactive: a view on the window would not
  // be enabled, and so not offered as a service, until something else had opened it.
  auto* view = host->AddComponent<AchievementsWindowView>();
  view->window = window;
  float y = -66.0f;
  for (const Cloud::AchievementDef& a : all) {
    SceneObject* row = Node("Achievement", window, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, y}, {592.0f, kRow});
    SceneObject* name = Node("Name", row, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {400.0f, 26.0f});
    const std::string key = "achievement." + std::string(a.id);
    Text* n = LocalisedLabel(name, key + ".name", 20.0f, 0.0f, 26.0f, engine::HorizontalAlign::Left);
    n->minSize = 12.0f;  // Arabic's tall lines need the room
    SceneObject* desc = Node("Description", row, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 2.0f}, {420.0f, 22.0f});
    Text* d = LocalisedLabel(desc, key + ".description", 15.0f, 0.0f, 22.0f, engine::HorizontalAlign::Left);
    d->colour = Palette::defaultIcon;
    SceneObject* state = Node("State", row, {1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {180.0f, kRow});
    Text* s = Label(state, Localisation::Localised("achievements.locked"), 17.0f, 0.0f, kRow);
    // Refresh writes the state; the binding gives it the language's script and direction.
    s->alignment = engine::HorizontalAlign::Right;
    Localisation::UILocalisedText::BindScript(*s);
    // Entry i belongs to AllAchievements()[i]. Refresh pairs them by position, so rows must be
    // made in that order with none left out.
    view->states.emplace_back(s);
    y -= kRow;
  }
  CloseButton(window, 200.0f);
  CloseOnEscape(window);
  return host;
}

}  // namespace

void AchievementsWindowView::OnEnable() {
  Service<Services::AchievementsWindow>::Provide(this);
  // The state texts are composed in Refresh, with dates and percentages, so a change of language
  // has to run it again.
  Localisation::LocalisationController::onLanguageChangedE.Add(this, &AchievementsWindowView::Refresh);
}
void AchievementsWindowView::OnDisable() {
  Service<Services::AchievementsWindow>::Withdraw(this);
  Localisation::LocalisationController::onLanguageChangedE.RemoveOwner(this);
}

void AchievementsWindowView::ShowAchievementsWindow() {
  // The texts are written before the window appears, so it opens with the current progress.
  Refresh();
  if (window) window->SetActive(true);
}

void AchievementsWindowView::Refresh() {
  using Services::LocalProfileGameService;
  const auto all = Cloud::AllAchievements();
  for (std::size_t i = 0; i < all.size() && i < states.size(); ++i) {
    Text* t = states[i].get();
    if (!t) continue;
    const double progress = LocalProfileGameService::Progress(all[i].id);
    // A progress of 100 or more counts as unlocked. The date is left out when no unlock time above
    // zero is known.
    if (progress >= 100.0) {
      const std::int64_t when = LocalProfileGameService::UnlockTime(all[i].id);
      t->text = when > 0 ? Localisation::LocalisedFormat("achievements.unlockedOn", {{"date", DateOf(when)}})
                         : Localisation::Localised("achievements.unlocked");
      t->colour = Palette::ally;
    } else if (progress > 0.0) {
      // The cast drops the fraction: 99.9 reads as 99, so the line does not say 100 before the
      // unlock, and 0.4 reads as 0.
      t->text = Localisation::LocalisedFormat("achievements.progress", {{"percent", std::to_string(static_cast<int>(progress))}});
      t->colour = Palette::text;
    } else {
      t->text = Localisation::Localised("achievements.locked");
      t->colour = Palette::disabledIcon;
    }
  }
}

SceneObject* BuildExtrasPanel(SceneObject& canvas) {
  using External::ExternalLink;
  const External::LinkTable& links = External::LinkTable::Shared();
  // Links without an address get no button, and the panel's height counts only those that remain.
  std::vector<ExternalLink> shown;
  for (int i = 0; i < External::kLinkCount; ++i)
    if (!links.AddressOf(static_cast<ExternalLink>(i)).empty()) shown.push_back(static_cast<ExternalLink>(i));
  // Rounds up to whole rows of two: five links need (5 + 1) / 2 = 3 rows, which makes the height
  // 80 + 64 + 180 + 84 = 408.
  const int linkRows = static_cast<int>((shown.size() + 1) / 2);
  const float height = 80.0f + 64.0f + 60.0f * static_cast<float>(linkRows) + 84.0f;

  SceneObject* panel = Node("ExtrasPanel", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {kPanelWidth, height});
  panel->SetActive(false);
  Panel(panel, Palette::modalPanel, 24.0f);
  SceneObject* title = Node("Title", panel, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -16.0f}, {kPanelWidth, 48.0f});
  LocalisedLabel(title, "extras.title", 30.0f, 0.0f, 48.0f);

  // One slot: the achievements while signed in, the sign-in while not.
  const glm::vec2 wide{kPanelWidth - 48.0f, 52.0f};
  // This button and the sign-in below have the same position and size, so a change to one must be
  // made to the other.
  SceneObject* achievements = ButtonNode(panel, "AchievementsButton", {0.5f, 1.0f}, {0.0f, -100.0f}, wide, "achievements.title", "trophy");
  achievements->AddComponent<CanvasGroup>();
  achievements->AddComponent<Cloud::UIButtonShowAchievements>();
  SceneObject* signIn = ButtonNode(panel, "SignInButton", {0.5f, 1.0f}, {0.0f, -100.0f}, wide, "achievements.signIn", "trophy");
  signIn->AddComponent<CanvasGroup>();
  signIn->AddComponent<Cloud::UIButtonSignIn>();

  const float half = (kPanelWidth - 60.0f) * 0.5f;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const External::LinkLabel label = External::LabelOf(shown[i]);
    // half is 250, so the centres are -131 and 131. That leaves 12 between the columns, and the
    // outer edges at 256 line up with the 512-unit button above.
    const float x = i % 2 == 0 ? -(half * 0.5f + 6.0f) : half * 0.5f + 6.0f;
    // i / 2 is whole-number division: links 2 and 3 both land in row 1, at -224.
    const float y = -164.0f - 60.0f * static_cast<float>(i / 2);
    SceneObject* o = ButtonNode(panel, "LinkButton", {0.5f, 1.0f}, {x, y}, {half, 50.0f},
                                label.key.empty() ? std::string(label.caption) : std::string(label.key), label.icon,
                                label.key.empty());
    o->AddComponent<External::UIButtonExternal>()->link = shown[i];
  }
  CloseButton(panel, 200.0f);
  CloseOnEscape(panel);
  // The window hangs from the canvas and not from this panel, so closing the panel does not take
  // it along.
  BuildAchievementsWindow(canvas);
  return panel;
}

void ReviewDialogView::OnEnable() { Service<Services::ReviewPrompt>::Provide(this); }

void ReviewDialogView::OnDisable() {
  Service<Services::ReviewPrompt>::Withdraw(this);
  // A caller still waiting gets its answer even if the dialog goes away without a press.
  if (pending_) Choose(ReviewChoice::Later);
}

void ReviewDialogView::ShowReviewPrompt(std::function<void(ReviewChoice)> done) {
  // Never two dialogs: a second request while one is open is answered "Later" at once.
  if (pending_ || !dialog) {
    // `done` is called without a test here, so it must hold a function.
    done(ReviewChoice::Later);
    return;
  }
  pending_ = std::move(done);
  dialog->SetActive(true);
}

void ReviewDialogView::Choose(ReviewChoice choice) {
  if (dialog) dialog->SetActive(false);
  // The callback is taken out and pending_ cleared before it runs, so it may ask for a new prompt
  // without being answered Later. The explicit nullptr is needed because a moved-from
  // std::function has no specified content.
  auto done = std::move(pending_);
  pending_ = nullptr;
  if (done) done(choice);
}

SceneObject* BuildReviewDialog(SceneObject& canvas) {
  SceneObject* host = Node("ReviewHost", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  auto* view = host->AddComponent<ReviewDialogView>();
  // Unlike the other windows this one gets no close button or Escape handler. Hiding it without
  // Choose would leave pending_ set, and later requests would be answered Later at once.
  SceneObject* dialog = Node("ReviewDialog", host, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {520.0f, 300.0f});
  dialog->SetActive(false);
  view->dialog = dialog;
  Panel(dialog, Palette::modalPanel, 24.0f);
  Icon(dialog, "star", {0.0f, -20.0f}, 48.0f, Palette::neutral);
  SceneObject* title = Node("Title", dialog, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -76.0f}, {520.0f, 40.0f});
  LocalisedLabel(title, "review.title", 28.0f, 0.0f, 40.0f);
  SceneObject* line = Node("Sentence", dialog, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -120.0f}, {460.0f, 56.0f});
  LocalisedLabel(line, "review.sentence", 18.0f, 0.0f, 56.0f)->colour = Palette::defaultIcon;
  struct Choice {
    const char* name;
    const char* caption;
    ReviewChoice choice;
    float x;
  };
  constexpr Choice kChoices[] = {
      {"NoThanksButton", "review.noThanks", ReviewChoice::NoThanks, -170.0f},
      {"LaterButton", "review.later", ReviewChoice::Later, 0.0f},
      {"LeaveReviewButton", "review.leave", ReviewChoice::LeaveReview, 170.0f},
  };
  for (const Choice& c : kChoices) {
    // Buttons 156 wide with centres 170 apart leave gaps of 14, and the outer edges at 248 stay
    // inside the dialog's half width of 260.
    SceneObject* o = ButtonNode(dialog, c.name, {0.5f, 0.0f}, {c.x, 48.0f}, {156.0f, 52.0f}, c.caption);
    auto* b = o->AddComponent<UIButtonReviewChoice>();
    b->view = view;
    b->choice = c.choice;
  }
  return host;
}

void AddPlatformServiceManagers() {
  // RatingController stands for the whole group: if it exists, the other three are not added
  // either, so a repeated call changes nothing.
  if (Ratings::RatingController::instanceExists()) return;
  SceneObject* o = SceneObject::Create("PlatformServices");
  o->AddComponent<Ratings::RatingController>();
  o->AddComponent<Cloud::CloudController>();
  o->AddComponent<Cloud::AchievementTracker>();
  o->AddComponent<External::ExternalController>();
}

}  // namespace Quillon::UI
