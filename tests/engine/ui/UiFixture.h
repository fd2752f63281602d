/*
 * Gives UI tests a live engine, a canvas and an event system, and drives them one frame at a time.
 * Tests build elements on the canvas, write mouse or key state into the event system's input, and
 * let Frame() step the engine before the one-frame flags are cleared. Input must therefore be
 * written before the frame that should see it.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/ui/Ui.h"

// A 1280x720 canvas with an event system whose input the test writes directly.
struct UiFixture : ::testing::Test {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  engine::SceneObject* canvasObject = nullptr;
  engine::ui::Canvas* canvas = nullptr;
  engine::ui::EventSystem* events = nullptr;

  void SetUp() override {
    // Same size as the reference resolution, so element positions and mouse positions share the
    // same numbers.
    engine::ui::Screen::Set({1280.0f, 720.0f});
    canvasObject = engine::SceneObject::Create("Canvas");
    canvasObject->AddComponent<engine::ui::RectTransform>();
    canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    canvas->referenceResolution = {1280.0f, 720.0f};
    events = engine::SceneObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
  }

  // A null parent means the canvas. There, pos is the corner with the smallest coordinates: {100,
  // 100} sized {400, 40} spans x 100 to 500.
  engine::SceneObject* Element(const char* name, engine::SceneObject* parent, glm::vec2 pos, glm::vec2 size) {
    auto* o = engine::SceneObject::Create(name);
    o->SetLayer(5);
    o->transform().SetParent(&(parent ? parent : canvasObject)->transform(), false);
    auto* rt = o->AddComponent<engine::ui::RectTransform>();
    rt->Place({0.0f, 0.0f}, {0.0f, 0.0f}, pos, size);
    return o;
  }
  engine::ui::Image* Box(const char* name, engine::SceneObject* parent, glm::vec2 pos, glm::vec2 size) {
    return Element(name, parent, pos, size)->AddComponent<engine::ui::Image>();
  }

  // One frame of input; the one-frame flags are cleared afterwards.
  void Frame() {
    engine->Step(1.0f / 60.0f);
    events->input().EndFrame();
  }
  void MouseTo(glm::vec2 p) {
    events->input().mousePosition = p;
    Frame();
  }
  // Takes two frames, press then release; mouseHeld is reset by hand.
  void Click(glm::vec2 p) {
    auto& in = events->input();
    in.mousePosition = p;
    in.mouseDown = in.mouseHeld = true;
    Frame();
    in.mouseHeld = false;
    in.mouseUp = true;
    Frame();
  }
  // Leaves keysHeld alone, so this is a single fresh press.
  void Key(engine::ui::UiKey k) {
    events->input().keysDown[static_cast<size_t>(k)] = true;
    Frame();
  }
};
