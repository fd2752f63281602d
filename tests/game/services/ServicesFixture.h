#pragma once
// A game run against scripted platform services, with a preferences file that outlives the run
// so a test can restart the game and see what it kept.
#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Ui.h"
#include "game/services/PlatformServices.h"

namespace vc::test {

// Records every address it is asked to open.
struct RecordingOpener : Quillon::Services::UrlOpener {
  std::vector<std::string> opened;
  bool Open(const std::string& address) override {
    // Reports success whatever the address, so a refusal seen by a test comes from the code under
    // test.
    opened.push_back(address);
    return true;
  }
};

// Holds each completion until the test answers it.
struct ScriptedReview : Quillon::Services::ReviewService {
  std::deque<RequestDone> requests;
  std::deque<LaunchDone> launches;
  void RequestFlow(RequestDone done) override { requests.push_back(std::move(done)); }
  void LaunchFlow(FlowInfo, LaunchDone done) override { launches.push_back(std::move(done)); }
  // Answers the oldest waiting request; one must be waiting, since front on an empty queue is
  // undefined. The completion is taken off the queue before it is called, because it may add new
  // entries to the queues itself. The value passed along does not matter, as LaunchFlow ignores
  // it.
  void AnswerRequest(bool ok) {
    auto done = std::move(requests.front());
    requests.pop_front();
    done(ok, {7});
  }
  void AnswerLaunch(bool ok) {
    auto done = std::move(launches.front());
    launches.pop_front();
    done(ok);
  }
};

// Sign-ins wait for AnswerSignIn, while progress reports are recorded and confirmed at once.
struct ScriptedGames : Quillon::Services::GameService {
  std::deque<Done> signIns;
  int shown = 0;
  bool signedIn = false;
  std::vector<std::pair<std::string, double>> reports;
  void Authenticate(Done done) override { signIns.push_back(std::move(done)); }
  bool IsAuthenticated() const override { return signedIn; }
  void ShowAchievements() override { ++shown; }
  void ReportProgress(const std::string& id, double percent, Done done) override {
    reports.emplace_back(id, percent);
    done(true);
  }
  void AnswerSignIn(bool ok) {
    auto done = std::move(signIns.front());
    signIns.pop_front();
    // Set before the completion runs, so that a callback asking IsAuthenticated already sees the
    // new state.
    signedIn = ok;
    done(ok);
  }
};

struct ServicesFixture : ::testing::Test {
  std::filesystem::path prefsFile;
  std::unique_ptr<engine::Engine> engine;
  engine::SceneObject* canvas = nullptr;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test gets a file named after itself, so tests running side by side do not share a
    // store. Names of parameterised tests contain slashes, which the loop below turns into
    // underscores: "All/Links" becomes "All_Links".
    std::string name = std::string("vc_services_") + info->test_suite_name() + "_" + info->name() + ".db";
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') c = '_';
    prefsFile = std::filesystem::temp_directory_path() / name;
    // A run that was cut short may have left its file behind, and old counts would change the
    // results.
    std::filesystem::remove(prefsFile);
    engine::Preferences::OpenShared(prefsFile.string());
    Start();
  }
  void TearDown() override {
    // The engine ends while the store is still open, so components can write as they go down. An
    // in-memory store then takes over, which keeps Shared usable after the test and leaves the
    // file free to be removed.
    engine.reset();
    engine::Preferences::CloseShared();
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    std::filesystem::remove(prefsFile);
  }
  // Expects an open preferences store and no engine left from before. It makes a new canvas, so
  // pointers into the previous scene are invalid afterwards.
  void Start() {
    engine = std::make_unique<engine::Engine>();
    engine::ui::Screen::Set({1280.0f, 720.0f});
    canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::ui::RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
  }
  // Quits (the store is saved and closed, as at quit) and starts again on the same store.
  void Restart() {
    engine.reset();
    engine::Preferences::CloseShared();
    engine::Preferences::OpenShared(prefsFile.string());
    Start();
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine->Step(1.0f / 60.0f);
  }
  // Searches depth first, starting with the root itself, and returns the first match in child
  // order, or null if there is none.
  engine::SceneObject* Find(engine::SceneObject* root, const std::string& name) {
    if (root->name() == name) return root;
    for (engine::Transform* child : root->transform().children())
      if (engine::SceneObject* found = Find(&child->sceneObject(), name)) return found;
    return nullptr;
  }
  // Counts the root too if its name matches, and goes on below a match.
  int Count(engine::SceneObject* root, const std::string& name) {
    int n = root->name() == name ? 1 : 0;
    for (engine::Transform* child : root->transform().children()) n += Count(&child->sceneObject(), name);
    return n;
  }
};

}  // namespace vc::test
