/*
 * Checks that a renderer splits its own material off the shared one on first use, that shader
 * globals can be set, read and cleared, and that animator parameters reach their bound callbacks.
 * The material and animator tests build an engine first and create their objects in it, while the
 * globals test needs only static calls. Only the animator test steps the engine, because its
 * callbacks run with the frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace {

TEST(Material, RendererCopyIsMadeOnceAndEditedAlone) {
  engine::Engine e;
  auto shared = engine::Material::Create("unlit");
  shared->SetFloat("_HighlightScale", 2.0f);
  auto* a = engine::SceneObject::Create("a")->AddComponent<engine::MeshRenderer>();
  auto* b = engine::SceneObject::Create("b")->AddComponent<engine::MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);

  // This first material() call makes the copy, so the shared values must be set before it.
  const auto& own = a->material();
  EXPECT_NE(own.get(), shared.get());
  EXPECT_EQ(a->material().get(), own.get()) << "the copy is made once";
  EXPECT_FLOAT_EQ(own->GetFloat("_HighlightScale"), 2.0f) << "the copy starts with the shared values";
  own->SetFloat("_ShatterAmount", 0.7f);
  EXPECT_FALSE(shared->HasProperty("_ShatterAmount"));
  // b never asked for material(), so it still holds the shared object and sees the edit below.
  EXPECT_EQ(b->sharedMaterial().get(), shared.get());

  shared->SetColour("_Colours", {1, 0, 0, 1});
  EXPECT_FALSE(own->HasProperty("_Colours")) << "later edits of the shared material do not reach copies";
  EXPECT_EQ(b->sharedMaterial()->GetColour("_Colours"), engine::Colour(1, 0, 0, 1));
}

TEST(Material, GlobalValuesAndPropertyIds) {
  engine::Shader::SetGlobalVector("_CameraPosition", {1, 2, 3, 4});
  engine::Shader::SetGlobalFloat("_ZoomScale", 0.5f);
  EXPECT_EQ(engine::Shader::GetGlobalVector("_CameraPosition"), glm::vec4(1, 2, 3, 4));
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_ZoomScale"), 0.5f);
  EXPECT_EQ(engine::Shader::PropertyToID("_ZoomScale"), engine::Shader::PropertyToID("_ZoomScale"));
  EXPECT_NE(engine::Shader::PropertyToID("_ZoomScale"), engine::Shader::PropertyToID("_MoveAmount"));
  engine::Shader::ClearGlobals();
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_ZoomScale"), 0.0f);
}

TEST(Animator, ParametersDriveBindingsAndTriggersLastOneFrame) {
  engine::Engine e;
  auto* anim = engine::SceneObject::Create("killer")->AddComponent<engine::Animator>();
  float blades = 0.0f, spin = 0.0f;
  int bites = 0;
  // Blades ease open at 2 per second while "OpenBlades" is set.
  anim->Bind("OpenBlades", [&](float open, float dt) { blades = glm::clamp(blades + (open > 0 ? dt : -dt) * 2.0f, 0.0f, 1.0f); });
  anim->Bind("SpinSpeed", [&](float v, float) { spin = v; });
  // Adds one only for a positive value, so ten steps give 1 if the trigger is up in just one.
  anim->Bind("Bite", [&](float v, float) { bites += v > 0.0f; });
  anim->SetBool("OpenBlades", true);
  anim->SetFloat("SpinSpeed", 1.5f);
  anim->SetTrigger("Bite");
  for (int i = 0; i < 10; ++i) e.Step(0.1f);
  EXPECT_FLOAT_EQ(blades, 1.0f);
  EXPECT_FLOAT_EQ(spin, 1.5f);
  EXPECT_EQ(bites, 1);
  EXPECT_TRUE(anim->GetBool("OpenBlades"));
  anim->SetBool("OpenBlades", false);
  for (int i = 0; i < 3; ++i) e.Step(0.1f);
  // Opening gained 0.2 a step and was clamped at 1.0; three closing steps take off 0.6.
  EXPECT_NEAR(blades, 0.4f, 1e-5f);
  EXPECT_FALSE(anim->GetBool("Missing"));
}

}  // namespace
