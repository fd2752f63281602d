/*
 * Renders one preview of the drawing on request and reads it back to the CPU as a texture or PNG
 * bytes. Create builds an inactive camera on a child object, Frame places it over the subject, and
 * TakeScreenshot wakes it for a single render. A shot goes from the camera into its render target,
 * then into _imageOverview, which TakeScreenshotPng encodes. Target and texture are kept between
 * shots, so a caller holding an earlier picture sees it overwritten by the next one.
 */
#include "game/creation/ScreenshotCamera.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

void ScreenshotCamera::Awake() {
  // The base has to run first because isDuplicate() is read right after it; a duplicate leaves the
  // camera alone.
  Singleton::Awake();
  if (isDuplicate()) return;
  // Only on demand: an active camera would draw the preview every frame.
  if (engine::Camera* cam = _camera.get()) cam->sceneObject().SetActive(false);
}

void ScreenshotCamera::OnDestroy() {
  DestroyImage();
  Singleton::OnDestroy();
}

int ScreenshotCamera::width() const {
  const engine::Camera* cam = _camera.get();
  return cam && cam->targetTexture ? cam->targetTexture->width() : 0;
}

int ScreenshotCamera::height() const {
  const engine::Camera* cam = _camera.get();
  return cam && cam->targetTexture ? cam->targetTexture->height() : 0;
}

void ScreenshotCamera::Frame(glm::vec3 centre, float halfSize) {
  engine::Camera* cam = _camera.get();
  if (!cam) return;
  // The camera stands 10 units in front of the subject on the z axis: a centre at z = 0 puts it at
  // z = -10. The view is orthographic, so this distance does not change the picture's scale; only
  // halfSize does.
  cam->transform().SetPosition({centre.x, centre.y, centre.z - 10.0f});
  cam->orthographicSize = halfSize;
}

std::shared_ptr<engine::Texture2D> ScreenshotCamera::TakeScreenshot(std::string* reason) {
  // Each refusal goes through here, before the camera is switched on, so a failed shot leaves the
  // active target and the last preview as they were.
  auto refuse = [reason](std::string why) {
    if (reason) *reason = std::move(why);
    return std::shared_ptr<engine::Texture2D>();
  };
  engine::Camera* cam = _camera.get();
  if (!cam) return refuse("there is no preview camera");
  const engine::RenderDevice* device = engine::RenderDevice::Current();
  if (!device || device->isNull()) return refuse("there is no GPU to draw previews with");
  if (!cam->targetTexture) {
    cam->targetTexture = engine::RenderTexture::Create(kPreviewSize, kPreviewSize, 24);
    ++targetsMade_;
  }
  const std::shared_ptr<engine::RenderTexture> target = cam->targetTexture;
  // The slots and their menus hold pictures of one size; a camera set up otherwise would
  // store what the menus cannot show.
  if (target->width() != kPreviewSize || target->height() != kPreviewSize) {
    engine::Log::Error("ScreenshotCamera: the preview camera draws {} x {}, previews are {} x {}", target->width(),
                       target->height(), kPreviewSize, kPreviewSize);
    return refuse("the preview camera's target is not the preview size");
  }

  engine::SceneObject& object = cam->sceneObject();
  object.SetActive(true);
  // The active render target is shared by the whole renderer, so the old one is kept and put back,
  // but only after ReadPixels has copied from ours.
  const std::shared_ptr<engine::RenderTexture> previous = engine::RenderTexture::active();
  engine::RenderTexture::SetActive(target);
  cam->Render();
  if (!_imageOverview || _imageOverview->width() != target->width() || _imageOverview->height() != target->height())
    _imageOverview = engine::Texture2D::Create(target->width(), target->height(), engine::TextureFormat::RGBA8);
  _imageOverview->name = "Planet preview";
  _imageOverview->ReadPixels({0, 0, target->width(), target->height()}, 0, 0);
  _imageOverview->Apply();
  engine::RenderTexture::SetActive(previous);
  object.SetActive(false);
  return _imageOverview;
}

engine::codec::Result<engine::codec::Bytes> ScreenshotCamera::TakeScreenshotPng() {
  std::string reason;
  const std::shared_ptr<engine::Texture2D> image = TakeScreenshot(&reason);
  if (!image) return engine::codec::Fail(reason);
  return image->EncodeToPNG();
}

ScreenshotCamera* ScreenshotCamera::Create(std::uint32_t layers) {
  engine::SceneObject* root = engine::SceneObject::Create("ScreenshotCamera");
  engine::SceneObject* lens = engine::SceneObject::Create("PreviewCamera");
  lens->transform().SetParent(&root->transform(), false);
  auto* cam = lens->AddComponent<engine::Camera>();
  cam->cullingMask = layers;
  // Clear to nothing, so the slot buttons show the planet and not a square of space.
  cam->backgroundColour = engine::Colour{0.0f, 0.0f, 0.0f, 0.0f};
  cam->depth = -100.0f;
  cam->targetTexture = engine::RenderTexture::Create(kPreviewSize, kPreviewSize, 24);
  lens->SetActive(false);
  // Added after the camera so that its Awake sees it (the object is active: Awake runs now).
  root->SetActive(false);
  auto* shots = root->AddComponent<ScreenshotCamera>();
  shots->_camera = cam;
  // Counts the target created above, so TakeScreenshot adds to it only if it has to make another.
  shots->targetsMade_ = 1;
  root->SetActive(true);
  return shots->isDuplicate() ? nullptr : shots;
}
