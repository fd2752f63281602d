// Draws through the real GL device on Mesa's software renderer and reads pixels back.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "RenderHarness.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

using engine::Colour;

namespace {

// Makes the target active, copies all of it into a texture in main memory and returns one pixel,
// with y counted from the bottom. The copy has the target's own format, so values above 1 in a
// half-float target survive.
Colour ReadTargetPixel(engine::RenderTexture& target, int x, int y) {
  engine::Texture2D readback(target.width(), target.height(), target.format());
  // The empty deleter lets a plain reference pass as a shared pointer without taking ownership;
  // the caller's target has to outlive this call.
  engine::RenderTexture::SetActive(std::shared_ptr<engine::RenderTexture>(&target, [](engine::RenderTexture*) {}));
  readback.ReadPixels({0, 0, target.width(), target.height()}, 0, 0);
  // Leaves no target active, whatever was active before the call.
  engine::RenderTexture::SetActive(nullptr);
  return readback.GetPixel(x, y);
}

// The default tolerance is two steps of an 8-bit channel, enough for rounding when a colour is
// stored and read back.
void ExpectColour(const Colour& got, const Colour& want, const std::string& where, float tol = 2.0f / 255.0f) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], tol) << where << " channel " << i;
}

// A null target draws to the screen. The camera stands at z = -10 and looks along +z, so objects
// at z = 0 are in view.
engine::Camera* MakeCamera(float size, std::shared_ptr<engine::RenderTexture> target, Colour background) {
  auto* o = engine::SceneObject::Create("camera");
  o->transform().SetPosition({0.0f, 0.0f, -10.0f});
  auto* cam = o->AddComponent<engine::Camera>();
  cam->orthographicSize = size;
  cam->targetTexture = std::move(target);
  cam->backgroundColour = background;
  return cam;
}

// A square from (-1,-1) to (1,1) with UVs over the whole texture.
std::shared_ptr<engine::Mesh> Quad(const std::vector<glm::vec4>& colours = {}) {
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
  mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  if (!colours.empty()) mesh->SetColours(colours);
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

// Runs on desktop GL 3.3 and on GLES 3.0, the phone path.
class GLRenderBoth : public testing::TestWithParam<bool> {};
// The parameter goes to the harness as GetParam(): false opens desktop GL, true GLES. The lambda
// puts the context's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Contexts, GLRenderBoth, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "GLES30" : "GL33"; });

TEST_P(GLRenderBoth, TexturedMeshIntoARenderTarget) {
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h, 64, 64, GetParam());
  auto target = engine::RenderTexture::Create(8, 8);
  // Size 1 on a square target shows exactly -1 to 1 both ways, so the quad fills the 8 × 8 pixels
  // and each texel covers 4 × 4 of them. Pixels 1 and 6 are well inside their quadrants.
  MakeCamera(1.0f, target, engine::colours::black);

  // 2×2 texture, one colour per quadrant; point filtering keeps the quadrants sharp.
  auto tex = engine::Texture2D::Create(2, 2);
  tex->SetPixel(0, 0, engine::colours::red);
  tex->SetPixel(1, 0, engine::colours::green);
  tex->SetPixel(0, 1, engine::colours::blue);
  tex->SetPixel(1, 1, engine::colours::white);
  tex->SetFilterMode(engine::FilterMode::Point);
  tex->Apply();
  auto material = engine::Material::Create("unlit");
  material->SetMainTexture(tex);
  material->SetColour(Colour(1.0f, 1.0f, 1.0f, 1.0f));

  auto* o = engine::SceneObject::Create("mesh");
  o->AddComponent<engine::MeshFilter>()->mesh = Quad();
  o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  h.engine->Step(0.016f);

  ExpectColour(ReadTargetPixel(*target, 1, 1), engine::colours::red, "bottom left");
  ExpectColour(ReadTargetPixel(*target, 6, 1), engine::colours::green, "bottom right");
  ExpectColour(ReadTargetPixel(*target, 1, 6), engine::colours::blue, "top left");
  ExpectColour(ReadTargetPixel(*target, 6, 6), engine::colours::white, "top right");

  // The material colour multiplies, and float vertex colours multiply too.
  o->GetComponent<engine::MeshRenderer>()->material()->SetColour(Colour(0.5f, 1.0f, 1.0f, 1.0f));
  // The two lower corners stay white and the two upper ones halve green, so green falls evenly
  // from 1 at the bottom to 0.5 at the top.
  o->GetComponent<engine::MeshFilter>()->mesh = Quad({{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 0.5f, 1, 1}, {1, 0.5f, 1, 1}});
  h.engine->Step(0.016f);
  // The centre of row 7 is at 7.5 / 8 of the height, so green is about 1 - 0.5 * 0.94 = 0.53,
  // while red is halved by the material.
  const Colour topRight = ReadTargetPixel(*target, 7, 7);
  EXPECT_NEAR(topRight.r, 0.5f, 0.02f);
  EXPECT_LT(topRight.g, 0.6f);
  EXPECT_GT(topRight.g, 0.45f);
  // material() gave the renderer a copy of its own, so the edit above must not show up in the
  // material that was passed in.
  EXPECT_FLOAT_EQ(material->colour().r, 1.0f) << "the shared material is untouched";
}

TEST(GLRender, SpriteAndLine) {
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h);
  auto target = engine::RenderTexture::Create(32, 16);
  const Colour background(0.1f, 0.1f, 0.1f, 1.0f);
  MakeCamera(4.0f, target, background);  // 16 × 8 world units, 2 pixels per unit

  auto tex = engine::Texture2D::Create(4, 4);
  tex->Fill(engine::colours::white);
  tex->Apply();
  auto* s = engine::SceneObject::Create("sprite");
  // x = -4 is 8 pixels left of the middle, column 8. The 4-unit sprite covers columns and rows 4
  // to 11, so row 2 is background.
  s->transform().SetPosition({-4.0f, 0.0f, 0.0f});
  auto* sr = s->AddComponent<engine::SpriteRenderer>();
  sr->sprite = engine::Sprite::Create(tex, {}, {0.5f, 0.5f}, 1.0f);  // 4 × 4 units
  sr->colour = engine::colours::red;

  auto* l = engine::SceneObject::Create("line");
  auto* lr = l->AddComponent<engine::LineRenderer>();
  // From x = 2 to 7 is columns 20 to 29, and a width of 2 units covers rows 6 to 9. Column 16
  // therefore lies in the gap between the sprite and the line.
  lr->SetPositions({{2.0f, 0.0f, 0.0f}, {7.0f, 0.0f, 0.0f}});
  lr->SetWidth(2.0f);
  lr->SetColour(engine::colours::green);

  h.engine->Step(0.016f);
  ExpectColour(ReadTargetPixel(*target, 8, 8), engine::colours::red, "sprite centre");
  ExpectColour(ReadTargetPixel(*target, 8, 2), background, "below the sprite");
  ExpectColour(ReadTargetPixel(*target, 24, 8), engine::colours::green, "on the line");
  ExpectColour(ReadTargetPixel(*target, 24, 13), background, "above the line");
  ExpectColour(ReadTargetPixel(*target, 16, 8), background, "between them");

  // A higher sorting order draws on top.
  auto* cover = engine::SceneObject::Create("cover");
  cover->transform().SetPosition({-4.0f, 0.0f, 0.0f});
  auto* cr = cover->AddComponent<engine::SpriteRenderer>();
  // 4 texels at 2 per unit make it half as wide as the red sprite, so it covers columns 6 to 9 and
  // the sampled pixel (8, 8) is under both.
  cr->sprite = engine::Sprite::Create(tex, {}, {0.5f, 0.5f}, 2.0f);
  cr->colour = engine::colours::blue;
  // Position and depth equal those of the red sprite, so sortingOrder alone decides which is seen.
  // The red sprite keeps its default order between -1 and 1.
  cr->sortingOrder = -1;
  h.engine->Step(0.016f);
  ExpectColour(ReadTargetPixel(*target, 8, 8), engine::colours::red, "lower order is below");
  cr->sortingOrder = 1;
  h.engine->Step(0.016f);
  ExpectColour(ReadTargetPixel(*target, 8, 8), engine::colours::blue, "higher order is on top");
}

TEST(GLRender, SpritesSharingATextureBatchIntoOneDraw) {
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h);
  MakeCamera(10.0f, nullptr, engine::colours::black);
  auto tex = engine::Texture2D::Create(2, 2);
  tex->Fill(engine::colours::white);
  auto sprite = engine::Sprite::Create(tex);
  for (int i = 0; i < 50; ++i) {
    auto* o = engine::SceneObject::Create("s");
    // Lays the sprites out as 10 columns by 5 rows, x from -5 to 4 and y from -2 to 2, all inside
    // the view.
    o->transform().SetPosition({static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) - 2.0f, 0.0f});
    o->AddComponent<engine::SpriteRenderer>()->sprite = sprite;
  }
  h.engine->Step(0.016f);
  EXPECT_EQ(h.render->lastFrame().items, 50u);
  // One texture and the same settings throughout let the 50 items share one draw call.
  EXPECT_EQ(h.render->lastFrame().drawCalls, 1u);

  // Sprites out of view are not collected; one straddling the edge is.
  auto* far = engine::SceneObject::Create("far");
  far->transform().SetPosition({100.0f, 0.0f, 0.0f});
  far->AddComponent<engine::SpriteRenderer>()->sprite = sprite;
  auto* edge = engine::SceneObject::Create("edge");
  // The centre is already outside, so culling has to go by the sprite's bounds and not by its
  // position.
  edge->transform().SetPosition({10.005f, 0.0f, 0.0f});  // the view ends at x = 10
  edge->AddComponent<engine::SpriteRenderer>()->sprite = sprite;
  h.engine->Step(0.016f);
  // The 50 from before plus the one at the edge; the far one is left out.
  EXPECT_EQ(h.render->lastFrame().items, 51u);
}

TEST_P(GLRenderBoth, HdrTargetKeepsValuesAboveOneAndRenderScaleShrinksTheWorld) {
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h, 64, 32, GetParam());
  // A half-float format is needed here: an 8-bit target would clamp the red of 4 to 1.
  auto target = engine::RenderTexture::Create(4, 4, 0, engine::TextureFormat::RGBAHalf);
  MakeCamera(1.0f, target, engine::colours::black);
  auto material = engine::Material::Create("unlit");
  material->SetColour(Colour(4.0f, 0.5f, 0.0f, 1.0f));
  auto* o = engine::SceneObject::Create("mesh");
  o->AddComponent<engine::MeshFilter>()->mesh = Quad();
  o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  h.engine->Step(0.016f);
  const Colour c = ReadTargetPixel(*target, 2, 2);
  EXPECT_NEAR(c.r, 4.0f, 0.01f);
  EXPECT_NEAR(c.g, 0.5f, 0.01f);

  // A size of zero means there is no separate world target: at scale 1 without HDR the world is
  // drawn straight to the screen.
  EXPECT_EQ(h.render->worldTargetSize(), glm::ivec2(0, 0));
  h.render->SetRenderScale(0.5f);
  h.render->SetHDR(true);
  h.engine->Step(0.016f);
  // Half of the 64 × 32 window in each direction.
  EXPECT_EQ(h.render->worldTargetSize(), glm::ivec2(32, 16));
  h.render->SetRenderScale(1.0f);
  h.render->SetHDR(false);
  h.engine->Step(0.016f);
  // With both settings back at their defaults the extra target must be gone again.
  EXPECT_EQ(h.render->worldTargetSize(), glm::ivec2(0, 0));
}

TEST_P(GLRenderBoth, HdrWorldReachesTheScreenThroughTheToneCurve) {
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h, 32, 32, GetParam());
  MakeCamera(1.0f, nullptr, engine::colours::black);
  auto material = engine::Material::Create("unlit");
  auto* o = engine::SceneObject::Create("mesh");
  o->AddComponent<engine::MeshFilter>()->mesh = Quad();
  o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  h.render->SetHDR(true);
  // SetHDR is a request that the device may be unable to meet; hdr() tells what is really in use.
  if (!h.render->hdr()) GTEST_SKIP() << "no half-float targets on this device";
  auto screenPixel = [&] {
    uint8_t px[4] = {};
    // An empty target id stands for the screen, and the rectangle picks the single pixel at (16,
    // 16), inside the quad.
    h.render->device().ReadPixels({}, {16, 16, 1, 1}, engine::TextureFormat::RGBA8, px);
    return glm::ivec3(px[0], px[1], px[2]);
  };
  // Below the knee nothing changes, so HDR on and off look alike.
  material->SetColour(Colour(0.6f, 0.3f, 0.0f, 1.0f));
  h.engine->Step(0.016f);
  const glm::ivec3 dim = screenPixel();
  // 0.6 * 255 = 153 and 0.3 * 255 = 76.5, the same values as without a tone curve.
  EXPECT_NEAR(dim.r, 153, 2);
  EXPECT_NEAR(dim.g, 77, 2);
  // Above it the brightest channel rolls off below 1 and the others keep their share: a clamp
  // would give (255, 255, 0) here, a washed-out yellow.
  material->SetColour(Colour(4.0f, 2.0f, 0.0f, 1.0f));
  h.engine->Step(0.016f);
  const glm::ivec3 hot = screenPixel();
  EXPECT_GE(hot.r, 250);
  // The input ratio of 4 to 2 has to survive the curve: a red of 254 needs a green near 127.
  EXPECT_NEAR(hot.g, hot.r / 2, 3);
  EXPECT_EQ(hot.b, 0);
}

TEST_P(GLRenderBoth, ScaledWorldIsUpscaledToTheScreen) {
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h, 32, 32, GetParam());
  MakeCamera(1.0f, nullptr, engine::colours::blue);
  h.render->SetRenderScale(0.5f);
  h.engine->Step(0.016f);
  uint8_t px[4] = {};
  // The world was drawn at 16 × 16, so pixel (20, 20) would lie outside an unscaled copy in the
  // corner. It is blue only if the picture was stretched over the whole screen.
  h.render->device().ReadPixels({}, {20, 20, 1, 1}, engine::TextureFormat::RGBA8, px);
  EXPECT_EQ(px[2], 255);
  EXPECT_EQ(px[0], 0);
}

TEST(GLRender, SecondCameraRendersOnDemandIntoATargetReadBackAsHalfFloat) {
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h);
  MakeCamera(5.0f, nullptr, engine::colours::black);  // the main view keeps drawing
  auto* preview = MakeCamera(1.0f, engine::RenderTexture::Create(16, 8), Colour(0.0f, 0.25f, 0.0f, 1.0f));
  preview->sceneObject().SetActive(false);  // renders only when asked

  auto material = engine::Material::Create("unlit");
  material->SetColour(engine::colours::red);
  auto* o = engine::SceneObject::Create("mesh");
  // Shrinks the quad to 1 × 1 unit, so the preview has background around it to sample.
  o->transform().SetLocalScale({0.5f, 0.5f, 1.0f});
  o->AddComponent<engine::MeshFilter>()->mesh = Quad();
  o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  h.engine->Step(0.016f);

  // The preview flow: activate, target, render once, read into a half-float texture, restore.
  preview->sceneObject().SetActive(true);
  // Remembered so that the flow can put back whatever target was active before.
  auto previous = engine::RenderTexture::active();
  auto target = engine::RenderTexture::Create(preview->targetTexture->width(), preview->targetTexture->height());
  // A target created after the last Step, so its pixels can only come from the Render() call
  // below.
  preview->targetTexture = target;
  // Render() draws into the camera's targetTexture; the active target is what ReadPixels copies
  // from. Both have to be the same one here.
  engine::RenderTexture::SetActive(target);
  // Draws this camera at once, without stepping the engine.
  preview->Render();
  auto image = engine::Texture2D::Create(target->width(), target->height(), engine::TextureFormat::RGBAHalf);
  image->ReadPixels({0, 0, target->width(), target->height()}, 0, 0);
  image->Apply();
  engine::RenderTexture::SetActive(previous);
  preview->sceneObject().SetActive(false);

  // 16 × 8 pixels over 4 × 2 units: the half-unit square covers the middle 4 × 4 pixels.
  ExpectColour(image->GetPixel(8, 4), engine::colours::red, "centre");
  ExpectColour(image->GetPixel(1, 1), Colour(0.0f, 0.25f, 0.0f, 1.0f), "background", 0.01f);
  // At 4 pixels per unit the square covers columns 6 to 9, so column 5 is the first one outside
  // it.
  ExpectColour(image->GetPixel(5, 4), Colour(0.0f, 0.25f, 0.0f, 1.0f), "left of the square", 0.01f);
}

TEST(GLRender, PropertyNamesMapToUniformsAndGlobalsFillTheRest) {
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h);
  auto target = engine::RenderTexture::Create(4, 4);
  MakeCamera(1.0f, target, engine::colours::black);
  // The fragment shader puts one uniform in each channel, so a single pixel checks four cases: a
  // material float, a component of a material vector, a global, and a uniform nobody sets, which
  // reads as 0 and gives an alpha of 1.
  auto shader = engine::Shader::Register(
      "test_properties",
      "layout(location = 0) in vec3 a_Position; uniform mat4 u_ViewProjection; uniform mat4 u_Model;\n"
      "void main() { gl_Position = u_ViewProjection * u_Model * vec4(a_Position, 1.0); }\n",
      "uniform float _ShatterAmount; uniform vec4 _MoveAmount; uniform float _ZoomScale; uniform float _Unset;\n"
      "out vec4 o_Colour;\n"
      "void main() { o_Colour = vec4(_ShatterAmount, _MoveAmount.y, _ZoomScale, 1.0 - _Unset); }\n");
  auto material = engine::Material::Create(shader);
  material->SetFloat("_ShatterAmount", 0.25f);
  // Only y is used by the shader; the 9s would show up at once if another component were read.
  material->SetVector("_MoveAmount", {9.0f, 0.5f, 9.0f, 9.0f});
  engine::Shader::SetGlobalFloat("_ZoomScale", 0.75f);
  engine::Shader::SetGlobalFloat("_ShatterAmount", 1.0f);  // the material's own value wins
  auto* o = engine::SceneObject::Create("mesh");
  o->AddComponent<engine::MeshFilter>()->mesh = Quad();
  o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  h.engine->Step(0.016f);
  ExpectColour(ReadTargetPixel(*target, 2, 2), Colour(0.25f, 0.5f, 0.75f, 1.0f), "values by name");

  material->SetFloat("_ShatterAmount", 0.5f);  // edits between frames reach the next draw
  h.engine->Step(0.016f);
  EXPECT_NEAR(ReadTargetPixel(*target, 2, 2).r, 0.5f, 0.01f);
  // Globals are set through static calls and belong to no material or engine, so they would carry
  // over into later tests.
  engine::Shader::ClearGlobals();
}

TEST(GLRender, CullingMaskSkipsLayers) {
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h);
  auto target = engine::RenderTexture::Create(4, 4);
  auto* cam = MakeCamera(1.0f, target, engine::colours::black);
  auto* o = engine::SceneObject::Create("ui thing");
  o->SetLayer(5);
  o->AddComponent<engine::MeshFilter>()->mesh = Quad();
  o->AddComponent<engine::MeshRenderer>();
  // Each layer has one bit in the mask. Inverting 1 << 5 leaves every layer visible except 5.
  cam->cullingMask = ~(1u << 5);
  h.engine->Step(0.016f);
  ExpectColour(ReadTargetPixel(*target, 2, 2), engine::colours::black, "layer 5 culled");
  cam->cullingMask = 1u << 5;
  h.engine->Step(0.016f);
  // No material was assigned, so the mesh is drawn with a plain white default.
  ExpectColour(ReadTargetPixel(*target, 2, 2), engine::colours::white, "layer 5 drawn");
}

TEST(GLRender, ShadersCompileAsGlsl330AndAsGlslEs300) {
  for (bool es : {false, true}) {
    // Declared inside the loop so that the desktop context is closed before the GLES one is
    // opened.
    RenderHarness h;
    VC_OPEN_GL_OR_SKIP(h, 16, 16, es);
    auto& device = static_cast<engine::GLDevice&>(h.render->device());
    ASSERT_EQ(device.es(), es);
    for (const char* name : {"unlit", "sprite", "line", "particle", "present"}) {
      // A fresh shader per context: the registry's copies belong to the first device.
      auto found = engine::Shader::Find(name);
      // Missing files show up as a shader with a different name, so without this check the test
      // could compile the wrong source and pass.
      EXPECT_EQ(found->name(), name) << "missing shader files for " << name;
      engine::Shader shader(name, found->vertexSource(), found->fragmentSource());
      EXPECT_TRUE(shader.Gpu()) << name << (es ? " as GLSL ES 3.00" : " as GLSL 3.30");
    }
  }
}

// Each kind counts its own slots from 1, whatever GL names lie behind them, and a freed slot
// is the next one handed out of its kind (programs too, which never reused theirs).
TEST_P(GLRenderBoth, EachKindOfResourceHasItsOwnIdsAndFreedSlotsAreReused) {
  // The harness is here for its GL context, which the second device below draws on as well.
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h, 16, 16, GetParam());
  // A device of its own, so the render system's stream mesh and targets take no slots here.
  engine::GLDevice fresh(16, 16);
  auto src = engine::Shader::Find("unlit");
  std::string error;
  const engine::ProgramId p1 = fresh.CreateProgram("a", src->vertexSource(), src->fragmentSource(), error);
  ASSERT_TRUE(p1) << error;
  const engine::ProgramId p2 = fresh.CreateProgram("b", src->vertexSource(), src->fragmentSource(), error);
  const engine::TextureId t1 = fresh.CreateTexture();
  const engine::MeshId m1 = fresh.CreateMesh();
  // Creating a target also takes a texture slot for its colour image, the second one after t1.
  const engine::RenderTargetId r1 = fresh.CreateRenderTarget(4, 4, engine::TextureFormat::RGBA8);
  EXPECT_EQ(p1.value, 1u);
  EXPECT_EQ(p2.value, 2u);
  EXPECT_EQ(t1.value, 1u);
  EXPECT_EQ(m1.value, 1u);
  EXPECT_EQ(r1.value, 1u);
  EXPECT_EQ(fresh.RenderTargetTexture(r1).value, 2u) << "a target's texture is a texture like any other";

  fresh.DestroyProgram(p1);
  // The freed slot 1 is used again although p2 still holds slot 2; the next new id would otherwise
  // be 3.
  EXPECT_EQ(fresh.CreateProgram("c", src->vertexSource(), src->fragmentSource(), error), p1);
  fresh.DestroyTexture(t1);
  EXPECT_EQ(fresh.CreateTexture(), t1);
  // Destroying a target's texture directly has to be ignored, or the target would be left drawing
  // into a freed slot.
  fresh.DestroyTexture(fresh.RenderTargetTexture(r1));
  EXPECT_EQ(fresh.RenderTargetTexture(r1).value, 2u) << "only the target can free its texture";
  fresh.DestroyRenderTarget(r1);
  // Freeing the target gave back its own slot and texture slot 2. Texture slot 1 is in use again
  // by now, so the new target gets the same pair.
  EXPECT_EQ(fresh.CreateRenderTarget(4, 4, engine::TextureFormat::RGBA8), r1);
  EXPECT_EQ(fresh.RenderTargetTexture(r1).value, 2u) << "the target's texture slot came back too";
  fresh.DestroyMesh(m1);
  EXPECT_EQ(fresh.CreateMesh(), m1);
  EXPECT_EQ(fresh.glProblemsLogged(), 0u) << "none of this troubles GL";
}

// Debug builds log what GL complains about; release builds do not ask.
TEST_P(GLRenderBoth, GLErrorsAreLoggedInDebugBuilds) {
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h, 16, 16, GetParam());
  auto& d = static_cast<engine::GLDevice&>(h.render->device());
  // Cleared so that the text searched below can only come from the error provoked here.
  engine::Log::ClearRecent();
  glEnable(0x1234);  // not a capability: GL_INVALID_ENUM
  // GL only records the error; by the end of this device call a debug build must have fetched and
  // logged it.
  d.BeginPass({}, {0, 0, 16, 16}, true, engine::Colour(0.0f));
#ifndef NDEBUG
  EXPECT_GE(d.glProblemsLogged(), 1u);
  EXPECT_NE(engine::Log::RecentText().find("GL: "), std::string::npos) << engine::Log::RecentText();
#else
  EXPECT_EQ(d.glProblemsLogged(), 0u);
  // A release build leaves the error pending in GL, so it is drained here. glGetError returns one
  // recorded error per call, hence the loop.
  while (glGetError() != GL_NO_ERROR) {
  }
#endif
  // Taken after the provoked error, so the comparison covers only the engine's own frame.
  const uint64_t before = d.glProblemsLogged();
  h.engine->Step(0.016f);
  EXPECT_EQ(d.glProblemsLogged(), before) << "a frame of the engine's own drawing is clean";
}

}  // namespace
