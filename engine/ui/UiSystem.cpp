/*
 * Draws the whole interface as one overlay pass. Draw lets BuildDrawList reuse list_ while the
 * fingerprint of the canvases holds, uploads the mesh if needed and issues one draw call per
 * non-empty batch, with TextureFor turning a batch's bitmap into a device texture. frame_ counts
 * draws and dates the cached textures, so that unused ones can be dropped at the end. The mesh and
 * cached textures belong to this system, which destroys them in its destructor or, for textures,
 * in that sweep.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/FrameTimings.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine::ui {

UiSystem::UiSystem(RenderSystem* render, int overlayOrder) : render_(render) {
  if (render_) overlayId_ = render_->AddOverlayPass(overlayOrder, [this](OverlayContext& ctx) { Draw(ctx); });
  // Lets the destructor tell the device that holds our handles from a later one.
  deviceGeneration_ = RenderDevice::CurrentGeneration();
}

UiSystem::~UiSystem() {
  // The engine may tear the render system (and its device, with our textures) down first.
  if (!render_ || !RenderDevice::Current() || RenderDevice::CurrentGeneration() != deviceGeneration_) return;
  render_->RemoveOverlayPass(overlayId_);
  RenderDevice& device = render_->device();
  for (const CachedTexture& t : textures_) device.DestroyTexture(t.texture);
  if (mesh_) device.DestroyMesh(mesh_);
}

void UiSystem::PollInput() {
  // The window writes the back buffer size (and the density, which is kept); layout and hit
  // tests this frame use it.
  ui::Screen::Set({static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())},
                  ui::Screen::pixelDensity());
}

const DrawList& UiSystem::BuildDrawList() {
  // An idle screen hashes its elements instead of laying out and populating all of them.
  const uint64_t print = traversal_.Fingerprint(ui::Screen::size());
  rebuilt_ = !keepUnchangedList || !built_ || print != fingerprint_;
  if (!rebuilt_) return list_;
  // Taken before Populate runs: glyphs that a label adds during the build raise the atlas version,
  // so the next frame's print differs and the list is built once more.
  fingerprint_ = print;
  built_ = true;
  const RectTransform::LayoutPass pass;
  list_.Clear();
  traversal_.ForEachGraphic([&](Graphic& g, const CanvasGroup::Effect& e) {
    if (e.alpha > 0.0f) g.Populate(list_, e.alpha);
  });
  list_.OptimiseBatches();
  return list_;
}

TextureId UiSystem::TextureFor(const Bitmap& bitmap) {
  // External textures skip the cache, so the sweep in Draw never destroys them.
  if (bitmap.external) return bitmap.external->Gpu();
  RenderDevice& device = render_->device();
  auto it = std::find_if(textures_.begin(), textures_.end(), [&](const CachedTexture& t) { return t.uid == bitmap.uid; });
  if (it == textures_.end()) {
    // Version 0 matches no new bitmap, whose count starts at 1, so the first use uploads the
    // pixels.
    textures_.push_back({bitmap.uid, 0, device.CreateTexture(), 0});
    it = textures_.end() - 1;
    device.SetSampling(it->texture, FilterMode::Bilinear, WrapMode::Clamp);
  }
  // An empty bitmap leaves the cached version alone, so it uploads once it gains a size.
  if (it->version != bitmap.version && bitmap.width > 0 && bitmap.height > 0) {
    device.UploadTexture(it->texture, bitmap.width, bitmap.height, TextureFormat::RGBA8, bitmap.rgba.data());
    device.SetSampling(it->texture, FilterMode::Bilinear, WrapMode::Clamp);
    it->version = bitmap.version;
  }
  // Must be stamped before Draw's sweep: a new entry starts at 0 and would count as 600 frames old
  // at frame 600.
  it->lastUsedFrame = frame_;
  return it->texture;
}

void UiSystem::Draw(OverlayContext& ctx) {
  const ScopedFramePhase timed(FramePhase::Ui);
  ++frame_;
  lastDrawCalls_ = 0;
  BuildDrawList();
  if (list_.indices().empty()) return;
  static const std::shared_ptr<Shader> shader = Shader::Find("ui");
  const ProgramId program = shader ? shader->Gpu() : ProgramId();
  if (!program) return;
  RenderDevice& device = ctx.device();
  if (!mesh_) {
    mesh_ = device.CreateMesh();
    uploaded_ = false;
  }
  // An interface that stands still keeps last frame's mesh on the device.
  if (!uploaded_ || (rebuilt_ && !list_.sameAsLast())) {
    vertices_.resize(list_.vertices().size());
    for (size_t i = 0; i < vertices_.size(); ++i) {
      const UiVertex& v = list_.vertices()[i];
      vertices_[i] = Vertex{v.position, v.uv, v.colour};
    }
    device.UploadMesh(mesh_, vertices_.data(), vertices_.size(), list_.indices().data(), list_.indices().size(), true);
    uploaded_ = true;
  }
  DrawCommand cmd;
  cmd.program = program;
  cmd.mesh = mesh_;
  cmd.viewProjection = ctx.screenProjection();
  cmd.blend = BlendMode::Alpha;
  for (const UiBatch& b : list_.batches()) {
    if (b.indexCount == 0) continue;
    cmd.firstIndex = b.firstIndex;
    cmd.indexCount = b.indexCount;
    cmd.mainTexture = b.bitmap ? TextureFor(*b.bitmap) : TextureId();
    device.Draw(cmd);
    ++lastDrawCalls_;
  }
  // Textures nobody drew for a while (a closed preview) are let go.
  std::erase_if(textures_, [&](const CachedTexture& t) {
    // Last drawn at frame 100, a texture goes at frame 700. The difference cannot wrap, as
    // lastUsedFrame is copied from frame_ and never passes it.
    if (frame_ - t.lastUsedFrame < 600) return false;
    device.DestroyTexture(t.texture);
    return true;
  });
}

}  // namespace engine::ui
