/*
 * Turns the scene's cameras and the overlay passes into device draws once per frame. Render
 * prepares the targets, runs the cameras in depth order, presents the world target if there is
 * one, then runs the overlays on top. Cameras and overlays both fill a DrawList and hand it to
 * Submit, which sorts it, merges neighbouring quads and uploads them as one stream before drawing.
 * The working vectors are members so their storage is reused from frame to frame.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/HookGuard.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

// Maps pixels to clip space: (0, 0) lands on (-1, -1) and (width, height) on (1, 1). On an 800
// pixel wide screen, x = 400 gives 400 * 2 / 800 - 1 = 0.
glm::mat4 OverlayContext::screenProjection() const {
  glm::mat4 m(1.0f);
  m[0][0] = 2.0f / static_cast<float>(width_);
  m[1][1] = 2.0f / static_cast<float>(height_);
  m[2][2] = -1.0f;
  m[3][0] = -1.0f;
  m[3][1] = -1.0f;
  return m;
}

void OverlayContext::Flush(const glm::mat4& viewProjection) { system_.Submit(list_, viewProjection); }

RenderSystem::RenderSystem(std::unique_ptr<RenderDevice> device) : device_(std::move(device)) {
  streamMesh_ = device_->CreateMesh();
  presentQuad_ = device_->CreateMesh();
  const Vertex quad[4] = {{{-1.0f, -1.0f, 0.0f}, {0.0f, 0.0f}, colours::white},
                          {{1.0f, -1.0f, 0.0f}, {1.0f, 0.0f}, colours::white},
                          {{1.0f, 1.0f, 0.0f}, {1.0f, 1.0f}, colours::white},
                          {{-1.0f, 1.0f, 0.0f}, {0.0f, 1.0f}, colours::white}};
  const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
  device_->UploadMesh(presentQuad_, quad, 4, indices, 6, false);
}

// The ids are released while device_ is still alive. It is the first member declared, so it is
// destroyed after the others, including presentShader_.
RenderSystem::~RenderSystem() {
  if (worldTarget_) device_->DestroyRenderTarget(worldTarget_);
  device_->DestroyMesh(streamMesh_);
  device_->DestroyMesh(presentQuad_);
}

void RenderSystem::SetHDR(bool on) {
  if (on && !device_->halfFloatTargets()) {
    if (!hdrRefusalLogged_)
      Log::Warn("The {} device cannot draw into half-float targets; the world is drawn in 8 bits without HDR",
                device_->name());
    // Set on every refusal so the warning appears once, however often HDR is requested.
    hdrRefusalLogged_ = true;
    on = false;
  }
  hdr_ = on;
}

void RenderSystem::SetRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.25f, 2.0f); }

int RenderSystem::AddOverlayPass(int order, OverlayPass pass) {
  const int id = nextOverlayId_++;
  overlays_.push_back(std::make_shared<Overlay>(Overlay{id, order, std::move(pass)}));
  // Stable, so passes with equal order run in the order they were added.
  std::stable_sort(overlays_.begin(), overlays_.end(),
                   [](const std::shared_ptr<Overlay>& a, const std::shared_ptr<Overlay>& b) { return a->order < b->order; });
  return id;
}

void RenderSystem::RemoveOverlayPass(int id) {
  std::erase_if(overlays_, [id](const std::shared_ptr<Overlay>& o) {
    if (o->id != id) return false;
    // Erasing from overlays_ does not touch the snapshot Render may be walking; this flag makes
    // that loop skip the pass if its turn has not come.
    o->removed = true;
    return true;
  });
}

void RenderSystem::EnsureWorldTarget() {
  // A 1920x1080 screen at scale 0.75 gives 1440x810. The floor of 1 keeps a tiny or zero-sized
  // screen from asking for an empty target.
  const glm::ivec2 size(std::max(1, static_cast<int>(std::lround(Screen::width() * renderScale_))),
                        std::max(1, static_cast<int>(std::lround(Screen::height() * renderScale_))));
  // The format counts as well as the size: switching HDR needs a new target even at the same
  // resolution.
  if (worldTarget_ && size == worldSize_ && worldHdr_ == hdr_) return;
  if (worldTarget_) device_->DestroyRenderTarget(worldTarget_);
  worldTarget_ = device_->CreateRenderTarget(size.x, size.y, hdr_ ? TextureFormat::RGBAHalf : TextureFormat::RGBA8);
  worldSize_ = size;
  worldHdr_ = hdr_;
}

void RenderSystem::Render() {
  frame_ = {};
  if (device_->backBufferWidth() != Screen::width() || device_->backBufferHeight() != Screen::height())
    device_->SetBackBufferSize(Screen::width(), Screen::height());
  const PixelRect screen{0, 0, Screen::width(), Screen::height()};

  // Drops entries for dead renderers once, before any camera walks the registry.
  Renderer::CompactRegistry();
  cameras_.clear();
  for (const Ref<Camera>& r : Camera::allCameras())
    if (Camera* c = r.get(); c && c->isActiveAndEnabled()) cameras_.push_back(c);
  // Insertion sort: stable like std::stable_sort, without its temporary buffer each frame.
  for (size_t i = 1; i < cameras_.size(); ++i)
    for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j) std::swap(cameras_[j], cameras_[j - 1]);

  const bool offscreen = UsesWorldTarget();
  if (offscreen) {
    EnsureWorldTarget();
    // Cleared here once, because cameras may cover only part of the target or may not clear at
    // all.
    device_->BeginPass(worldTarget_, {0, 0, worldSize_.x, worldSize_.y}, true, colours::black);
  } else if (worldTarget_) {
    device_->DestroyRenderTarget(worldTarget_);
    worldTarget_ = {};
  }
  // What no camera covers is black rather than last frame's pixels.
  device_->BeginPass({}, screen, true, colours::black);

  for (Camera* c : cameras_) RenderCamera(*c);
  if (offscreen) PresentWorld(screen);

  if (!overlays_.empty()) {
    // No clear, since the overlays draw over the world already on the back buffer.
    device_->BeginPass({}, screen, false, colours::black);
    OverlayContext ctx(*this, *device_, overlayList_, screen.width, screen.height);
    // A pass may add or remove passes: run this frame's list; added ones wait for the next.
    overlaySnapshot_.assign(overlays_.begin(), overlays_.end());
    for (const std::shared_ptr<Overlay>& o : overlaySnapshot_) {
      if (o->removed) continue;
      overlayList_.Clear();
      CallGuarded("An overlay pass", {}, [&] { o->pass(ctx); });
      // Draws whatever the pass left in the list; anything it sent through Flush has already been
      // drawn, so it lies underneath.
      Submit(overlayList_, ctx.screenProjection());
    }
    overlaySnapshot_.clear();
  }
  // Published only at the end, so lastFrame() read during Render still gives the previous frame's
  // complete counts.
  last_ = frame_;
}

void RenderSystem::PresentWorld(const PixelRect& screen) {
  // A scaled 8-bit world is only upscaled; an HDR one goes through the tone curve, not a clamp.
  if (worldHdr_) {
    if (!presentShader_) presentShader_ = Shader::Find("present");
    // Without a usable program this falls through to the plain Blit below.
    if (const ProgramId program = presentShader_->Gpu()) {
      device_->BeginPass({}, screen, false, colours::black);
      // The matrices stay identity because the quad's corners already sit at -1 and 1, and
      // indexCount 0 draws the whole mesh.
      DrawCommand c;
      c.program = program;
      c.mesh = presentQuad_;
      c.mainTexture = device_->RenderTargetTexture(worldTarget_);
      c.blend = BlendMode::Opaque;
      device_->Draw(c);
      return;
    }
  }
  device_->Blit(worldTarget_, {}, screen);
}

void RenderSystem::RenderCamera(Camera& camera) {
  // Left empty, this means the back buffer, which is where a camera without a target texture draws
  // when no world target is in use.
  RenderTargetId target;
  PixelRect viewport = camera.pixelRect();
  if (camera.targetTexture) {
    target = camera.targetTexture->Target();
  } else if (UsesWorldTarget()) {
    EnsureWorldTarget();
    target = worldTarget_;
    // The ratio comes from the target's real, rounded size rather than renderScale_, so a
    // full-screen viewport covers the target exactly. With a 1440 wide target for a 1920 screen, a
    // viewport at x = 960 starts at 720.
    const float sx = static_cast<float>(worldSize_.x) / static_cast<float>(Screen::width());
    const float sy = static_cast<float>(worldSize_.y) / static_cast<float>(Screen::height());
    viewport = {static_cast<int>(std::lround(viewport.x * sx)), static_cast<int>(std::lround(viewport.y * sy)),
                std::max(1, static_cast<int>(std::lround(viewport.width * sx))),
                std::max(1, static_cast<int>(std::lround(viewport.height * sy)))};
  }
  device_->BeginPass(target, viewport, camera.clearFlags == CameraClearFlags::SolidColour, camera.backgroundColour);
  ++frame_.cameras;

  list_.Clear();
  const uint32_t mask = camera.cullingMask;
  const auto& renderers = Renderer::active();
  // Indexed, with the size read again at each step, so no iterator is held across Collect.
  for (size_t i = 0; i < renderers.size(); ++i) {
    Renderer* r = renderers[i].get();
    if (!r || !r->isActiveAndEnabled()) continue;
    // Layer n is tested against bit n: layer 3 is drawn only if the mask contains 8.
    if (!(mask & (1u << r->sceneObject().layer()))) continue;
    r->Collect(camera, list_);
  }
  Submit(list_, camera.viewProjectionMatrix());
}

void RenderSystem::Submit(engine::DrawList& list, const glm::mat4& viewProjection) {
  auto& items = list.items();
  frame_.items += static_cast<uint32_t>(items.size());
  if (items.empty()) return;
  // Holds pointers into the list's items, so the list must not change until the draws are built.
  sorted_.clear();
  for (DrawItem& it : items) sorted_.push_back(&it);
  // Plain sort with a full key: stable_sort would allocate every frame.
  std::sort(sorted_.begin(), sorted_.end(), [](const DrawItem* a, const DrawItem* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    if (a->depth != b->depth) return a->depth > b->depth;
    if (a->materialKey != b->materialKey) return a->materialKey < b->materialKey;
    if (a->textureKey != b->textureKey) return a->textureKey < b->textureKey;
    return a->sequence < b->sequence;
  });

  // Quads go into the stream in draw order so that neighbours with one material and texture
  // become one draw.
  stream_.clear();
  commands_.clear();
  const auto& quads = list.quadVertices();
  // The stream never holds more than the list; sized to the list's room, a list whose count
  // varies (the overlay's text) cannot grow it mid-game.
  if (stream_.capacity() < quads.capacity()) stream_.reserve(quads.capacity());
  const Material* lastMaterial = nullptr;
  const Texture* lastTexture = nullptr;
  bool lastWasQuads = false;
  for (DrawItem* it : sorted_) {
    Material* m = it->material;
    // Items that cannot be drawn are dropped before their quads are copied, so the stream holds
    // only quads that some command uses. They still count in frame_.items.
    if (!m || !m->shader()) continue;
    const ProgramId program = m->shader()->Gpu();
    if (!program) continue;
    if (it->mesh) {
      const MeshId mesh = it->mesh->Gpu();
      if (!mesh || it->mesh->triangles().empty()) continue;
      DrawCommand c;
      c.program = program;
      c.mesh = mesh;
      c.model = it->model;
      c.viewProjection = viewProjection;
      c.material = m;
      c.blend = m->blend;
      if (it->mainTexture) c.mainTexture = it->mainTexture->Gpu();
      commands_.push_back(c);
      // Ends the current batch: quads after this mesh must be drawn after it, so they cannot join
      // a command before it.
      lastWasQuads = false;
      continue;
    }
    if (it->quadCount == 0) continue;
    // Position in the sorted stream, not in the list, since sorting may have reordered the quads.
    const uint32_t firstQuad = static_cast<uint32_t>(stream_.size() / 4);
    stream_.insert(stream_.end(), quads.begin() + static_cast<ptrdiff_t>(it->firstQuad) * 4,
                   quads.begin() + static_cast<ptrdiff_t>(it->firstQuad + it->quadCount) * 4);
    // The quads just appended directly follow the last command's, so widening its index range is
    // enough. Items of 2, 3 and 1 quads with one material and texture become a single draw of 36
    // indices. If the middle one has another texture, there are three draws, starting at indices
    // 0, 12 and 30.
    if (lastWasQuads && lastMaterial == m && lastTexture == it->mainTexture) {
      commands_.back().indexCount += it->quadCount * 6;
      continue;
    }
    DrawCommand c;
    c.program = program;
    c.mesh = streamMesh_;
    c.firstIndex = firstQuad * 6;
    c.indexCount = it->quadCount * 6;
    c.viewProjection = viewProjection;
    c.material = m;
    c.blend = m->blend;
    c.mainTexture = it->mainTexture ? it->mainTexture->Gpu() : TextureId();
    commands_.push_back(c);
    lastWasQuads = true;
    lastMaterial = m;
    lastTexture = it->mainTexture;
  }

  if (!stream_.empty()) {
    const size_t quadCount = stream_.size() / 4;
    if (quadCount > streamQuadCapacity_) {
      // At least doubles, with a minimum of 1024, so reallocations become rare: 10 quads give
      // 1024, and 1025 then give 2048.
      streamQuadCapacity_ = std::max<size_t>(quadCount, streamQuadCapacity_ * 2);
      streamQuadCapacity_ = std::max<size_t>(streamQuadCapacity_, 1024);
      quadIndices_.resize(streamQuadCapacity_ * 6);
      // The indices depend only on a quad's position, so they are built for the full capacity and
      // stay right for any smaller stream.
      for (size_t q = 0; q < streamQuadCapacity_; ++q) {
        const auto b = static_cast<uint32_t>(q * 4);
        uint32_t* p = &quadIndices_[q * 6];
        // Two triangles sharing the diagonal from the first to the third corner: quad 1 gets 4, 5,
        // 6 and 4, 6, 7.
        p[0] = b, p[1] = b + 1, p[2] = b + 2, p[3] = b, p[4] = b + 2, p[5] = b + 3;
      }
      device_->UploadMesh(streamMesh_, stream_.data(), stream_.size(), quadIndices_.data(), quadIndices_.size(), true);
    } else {
      device_->UploadMesh(streamMesh_, stream_.data(), stream_.size(), nullptr, 0, true);
    }
  }
  // Must follow the upload, because the batched commands read their vertices from streamMesh_.
  for (const DrawCommand& c : commands_) device_->Draw(c);
  frame_.drawCalls += static_cast<uint32_t>(commands_.size());
  list.Clear();
}

}  // namespace engine
