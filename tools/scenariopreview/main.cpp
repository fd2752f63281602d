// Renders a picture of every shipped scenario for the scenario list, on the GL device in an
// offscreen window: scenariopreview OUTPUT_FOLDER. Without a GL window it makes nothing and says
// so; the list then shows its buttons without pictures.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/physics/PhysicsWorld2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "game/content/ScenarioList.h"
#include "game/flow/GameScreenSetup.h"
#include "game/foundation/ObjectPoolManager.h"

namespace {

constexpr int kWidth = 384;
constexpr int kHeight = 216;
constexpr int kSettleFrames = 12;

void BuildPreviewScene(const ScenarioEntry& s) {
  engine::SceneObject::Create("ObjectPoolManager")->AddComponent<Quillon::Utilities::ObjectPoolManager>();
  engine::SceneObject* cam = engine::SceneObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition(glm::vec3(s.data.cameraPosition, -100.0f));
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographicSize = s.data.cameraSize;
  camera->backgroundColour = s.data.background;
  AddSpaceBackground(*cam)->transform().SetLocalScale(glm::vec3(s.data.cameraSize / 2.0f));
  engine::Shader::SetGlobalVector("_MoveAmount", glm::vec4(cam->transform().position(), 0.0f));
  engine::Shader::SetGlobalFloat("_ZoomScale", s.data.cameraSize);
  engine::Instantiate(s.tmpl);
  // The scenario points the camera at its own view; keep it.
  camera->orthographicSize = s.data.cameraSize;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: scenariopreview OUTPUT_FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  engine::Preferences::OpenShared(engine::Preferences::kInMemory);
  engine::ApplicationOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.vsync = false;
  o.hiddenWindow = true;
  engine::Application app(o);
  if (!app.ok()) {
    std::printf("scenariopreview: no GL window (%s); no previews made\n", app.error().c_str());
    engine::Preferences::CloseShared();
    return 0;
  }
  engine::Engine& e = app.engine();
  e.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  int made = 0;
  for (const ScenarioEntry& s : ShippedScenarios()) {
    const std::string scene = "Preview " + s.data.name;
    e.scenes().RegisterScene(scene, [&s](engine::Scene&) { BuildPreviewScene(s); });
    e.scenes().LoadScene(scene);
    for (int i = 0; i < kSettleFrames; ++i) e.Step(1.0f / 60.0f);
    if (app.SaveScreenshot((out / (s.data.name + ".png")).string())) ++made;
  }
  std::printf("scenariopreview: %d pictures in %s\n", made, out.string().c_str());
  engine::Preferences::CloseShared();
  return 0;
}
