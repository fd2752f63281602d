/*
 * Turns the engine's device calls into OpenGL calls, keeping GL names in slot lists and handing
 * out slot indices as ids. Resources are created first; then a pass binds a framebuffer and
 * viewport, and each draw picks a program and mesh, sends uniforms, sets blending and submits
 * indexed triangles. Draws skip property values and textures the program was last given, so the
 * cached program, blend mode and dirty flag must agree with the real GL state. Code added here
 * that binds a program or texture, or changes blending, has to keep them in step.
 */
#include "engine/render/GLDevice.h"

#include <epoxy/gl.h>

#include <cstring>

#include <glm/gtc/packing.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Gives the storage format and component type. The channel layout is GL_RGBA in both cases, so
// UploadTexture passes that itself.
void TextureFormatGL(TextureFormat f, GLint& internal, GLenum& type) {
  if (f == TextureFormat::RGBAHalf)
    internal = GL_RGBA16F, type = GL_HALF_FLOAT;
  else
    internal = GL_RGBA8, type = GL_UNSIGNED_BYTE;
}

std::string CompileLog(GLuint shader) {
  GLint len = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
  // The reported length includes the terminating null, so the buffer holds the whole log; the
  // minimum of one keeps the string non-empty when there is no log.
  std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
  glGetShaderInfoLog(shader, len, nullptr, log.data());
  return log;
}

// The first free slot of a device list (slot 0 is "none"), or a new one at the end.
template <class List, class IsFree>
uint32_t TakeSlot(List& list, IsFree isFree) {
  // For texture names {0, 7, 0, 9} this returns slot 2; for {0, 7, 9} it appends slot 3. Since
  // slots are reused, an id kept after its object was destroyed may come to name a newer object.
  for (size_t i = 1; i < list.size(); ++i)
    if (isFree(list[i])) return static_cast<uint32_t>(i);
  list.emplace_back();
  return static_cast<uint32_t>(list.size() - 1);
}

#ifndef NDEBUG
void GLAPIENTRY OnGlDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei length, const GLchar* message,
                                 const void* device) {
  // Errors pass at any severity; other kinds of message need high or medium, so low ones and
  // notifications are dropped.
  if (type != GL_DEBUG_TYPE_ERROR && severity != GL_DEBUG_SEVERITY_HIGH && severity != GL_DEBUG_SEVERITY_MEDIUM) return;
  const std::string_view text = length >= 0 ? std::string_view(message, static_cast<size_t>(length)) : std::string_view(message);
  // The pointer is the device registered in the constructor. GL hands it back as const, hence the
  // cast.
  static_cast<GLDevice*>(const_cast<void*>(device))->ReportGlProblem(text);
}
#endif

// Returns 0 on failure with the stage and GL's log in error, and the shader object already
// deleted. On success error is left untouched and the caller owns the shader.
GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = (kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + CompileLog(s);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GLDevice::GLDevice(int backBufferWidth, int backBufferHeight) {
  backBufferWidth_ = backBufferWidth;
  backBufferHeight_ = backBufferHeight;
  // Must come first: the half-float check, the shader preamble and the debug output choice below
  // all depend on it.
  es_ = !epoxy_is_desktop_gl();
  // Core from GLES 3.2; before that only with one of the two extensions.
  halfFloatTargets_ = !es_ || epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_EXT_color_buffer_half_float") ||
                      epoxy_has_gl_extension("GL_EXT_color_buffer_float");
  // Goes in front of each shader source, because the version line has to come first; sources must
  // therefore not carry their own. ES fragment shaders have no default float precision, so it is
  // declared here.
  preamble_ = es_ ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n" : "#version 330 core\n";
  // One white texel, bound by Draw for samplers that have no texture, so that multiplying by the
  // sample changes nothing.
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps, and a texture without them would count as
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Rows are tightly packed in uploads and in pixels read back, with no padding at their ends.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  mainTexId_ = Shader::PropertyToID("_MainTex");
  colourId_ = Shader::PropertyToID("_Colour");
#ifndef NDEBUG
  // Debug builds report GL's own complaints: through its debug output where there is one,
  // else by asking for errors after each pass.
  if (!es_ && (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug"))) {
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);  // messages arrive inside the call at fault
    // GL keeps this raw pointer, so the destructor has to unregister the callback.
    glDebugMessageCallback(OnGlDebugMessage, this);
    debugOutput_ = true;
  }
#endif
  MakeCurrent();
}

void GLDevice::ReportGlProblem(std::string_view message) {
  ++glProblems_;
  Log::Warn("GL: {}", message);
}

void GLDevice::CheckErrors(const char* where) {
#ifndef NDEBUG
  // The callback has already reported and counted these errors.
  if (debugOutput_) return;
  // GL may hold several error flags and returns one per call, so it is asked until none is left.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    ++glProblems_;
    Log::Warn("GL: error 0x{:04x} before {}", e, where);
  }
#else
  (void)where;
#endif
}

GLDevice::~GLDevice() {
#ifndef NDEBUG
  // The context can outlive the device, and a late message must not reach a destroyed object.
  if (debugOutput_) glDebugMessageCallback(nullptr, nullptr);
#endif
  // Only framebuffers go here. Their colour textures sit in the texture list and are deleted by
  // the next loop.
  for (auto& t : targets_)
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  for (unsigned& t : textures_)
    if (t) glDeleteTextures(1, &t);
  for (auto& m : meshes_)
    if (m.vao) glDeleteVertexArrays(1, &m.vao), glDeleteBuffers(1, &m.vbo), glDeleteBuffers(1, &m.ibo);
  for (auto& p : programs_)
    if (p.program) glDeleteProgram(p.program);
  glDeleteTextures(1, &whiteTexture_);
}

// ---- textures

TextureId GLDevice::CreateTexture() {
  GLuint t = 0;
  glGenTextures(1, &t);
  const uint32_t slot = TakeSlot(textures_, [](unsigned name) { return name == 0; });
  textures_[slot] = t;
  return TextureId(slot);
}

void GLDevice::UploadTexture(TextureId texture, int width, int height, TextureFormat format, const void* pixels) {
  const GLuint name = TextureName(texture);
  // Slot 0, freed slots and ids out of range all give name 0, which makes the call do nothing.
  if (!name) return;
  GLint internal;
  GLenum type;
  TextureFormatGL(format, internal, type);
  bindingsDirty_ = true;
  glBindTexture(GL_TEXTURE_2D, name);
  // Null pixels allocate storage without filling it, as CreateRenderTarget does. Only level 0 is
  // supplied, so a new texture needs SetSampling to replace the mipmapped default filter before it
  // can be sampled.
  glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, GL_RGBA, type, pixels);
  ++stats_.textureUploads;
}

void GLDevice::SetSampling(TextureId texture, FilterMode filter, WrapMode wrap) {
  const GLuint name = TextureName(texture);
  if (!name) return;
  bindingsDirty_ = true;
  glBindTexture(GL_TEXTURE_2D, name);
  const GLint f = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  const GLint w = wrap == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
}

void GLDevice::DestroyTexture(TextureId texture) {
  // A target's texture goes with its target.
  for (const TargetSlot& t : targets_)
    if (t.fbo && t.texture == texture) return;
  GLuint name = TextureName(texture);
  if (!name) return;
  glDeleteTextures(1, &name);
  // A zero name marks the slot free for CreateTexture.
  textures_[texture.value] = 0;
}

// ---- render targets

RenderTargetId GLDevice::CreateRenderTarget(int width, int height, TextureFormat format) {
  TargetSlot slot;
  slot.width = width, slot.height = height, slot.format = format;
  // The texture gets its storage before it is attached, since a framebuffer with an unallocated
  // attachment cannot be complete.
  slot.texture = CreateTexture();
  UploadTexture(slot.texture, width, height, format, nullptr);
  --stats_.textureUploads;  // allocation, not an upload
  SetSampling(slot.texture, FilterMode::Bilinear, WrapMode::Clamp);
  glGenFramebuffers(1, &slot.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, slot.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, TextureName(slot.texture), 0);
  // An incomplete target is logged, but its id is still returned.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("render target {}x{} is incomplete", width, height);
  // Leaves the back buffer bound, whatever was bound before, so targets should be created before
  // BeginPass rather than inside a pass.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const uint32_t i = TakeSlot(targets_, [](const TargetSlot& t) { return t.fbo == 0; });
  targets_[i] = slot;
  return RenderTargetId(i);
}

TextureId GLDevice::RenderTargetTexture(RenderTargetId target) const {
  return target.value < targets_.size() ? targets_[target.value].texture : TextureId();
}

void GLDevice::DestroyRenderTarget(RenderTargetId target) {
  if (!target || target.value >= targets_.size() || !targets_[target.value].fbo) return;
  TargetSlot& t = targets_[target.value];
  glDeleteFramebuffers(1, &t.fbo);
  // The id is copied and the slot cleared first, because DestroyTexture refuses a texture that a
  // live target still owns.
  const TextureId texture = t.texture;
  t = {};
  DestroyTexture(texture);
}

// Slot 0 has framebuffer 0, so the empty id selects the back buffer.
void GLDevice::BindTarget(RenderTargetId target) { glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(target)); }

// The caller's buffer needs width * height * 4 components: bytes for RGBA8, floats for RGBAHalf. A
// 2x2 rectangle takes 16 of them. GL writes the bottom row first.
void GLDevice::ReadPixels(RenderTargetId target, const PixelRect& rect, TextureFormat format, void* out) {
  if (rect.width <= 0 || rect.height <= 0) return;
  const bool floatTarget =
      target && target.value < targets_.size() && targets_[target.value].format == TextureFormat::RGBAHalf;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, FramebufferOf(target));
  const size_t n = static_cast<size_t>(rect.width) * rect.height;
  if (format == TextureFormat::RGBA8) {
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, out);
  } else if (floatTarget) {
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_FLOAT, out);
  } else {
    // ES reads 8-bit buffers only as bytes; widen here.
    std::vector<uint8_t> bytes(n * 4);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    auto* f = static_cast<float*>(out);
    // Maps bytes to the range 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
    for (size_t i = 0; i < n * 4; ++i) f[i] = bytes[i] / 255.0f;
  }
  // Resets only the read binding; the framebuffer being drawn to stays bound.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// ---- meshes

MeshId GLDevice::CreateMesh() {
  MeshSlot m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  // The vertex array remembers this binding, but not the GL_ARRAY_BUFFER one, which is why
  // UploadMesh binds the vertex buffer again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glEnableVertexAttribArray(0);
  // Attributes 0, 1 and 2 must match the names bound in CreateProgram. Each pointer call also
  // captures the vertex buffer bound at that moment.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, colour)));
  glBindVertexArray(0);
  const uint32_t i = TakeSlot(meshes_, [](const MeshSlot& s) { return s.vao == 0; });
  meshes_[i] = m;
  return MeshId(i);
}

void GLDevice::UploadMesh(MeshId mesh, const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                          size_t indexCount, bool dynamic) {
  if (!mesh || mesh.value >= meshes_.size() || !meshes_[mesh.value].vao) return;
  MeshSlot& m = meshes_[mesh.value];
  const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // Bound first so that the index uploads below go to this mesh's own index buffer.
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  const auto vbytes = static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex));
  const auto ibytes = static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t));
  // Dynamic buffers keep their storage and are rewritten in place when they fit.
  if (dynamic && vertexCount <= m.vertexCapacity && vertexCount > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, vertices);
  } else {
    glBufferData(GL_ARRAY_BUFFER, vbytes, vertices, usage);
    m.vertexCapacity = vertexCount;
  }
  if (!indices) {
    // Streams keep their index pattern and only rewrite vertices.
  } else if (dynamic && indexCount <= m.indexCapacity && indexCount > 0) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, indices);
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, indices, usage);
    m.indexCapacity = indexCount;
  }
  glBindVertexArray(0);
  // Draw falls back on this count when a command gives none, so a vertex-only upload must leave it
  // alone.
  if (indices) m.indexCount = static_cast<uint32_t>(indexCount);
  ++stats_.meshUploads;
}

void GLDevice::DestroyMesh(MeshId mesh) {
  if (!mesh || mesh.value >= meshes_.size() || !meshes_[mesh.value].vao) return;
  MeshSlot& m = meshes_[mesh.value];
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  // The zero vertex array name frees the slot and makes Draw skip the old id.
  m = {};
}

// ---- programs

ProgramId GLDevice::CreateProgram(std::string_view name, const std::string& vertexSource,
                                  const std::string& fragmentSource, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, preamble_ + vertexSource, error);
  if (!vs) return {};
  GLuint fs = Compile(GL_FRAGMENT_SHADER, preamble_ + fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return {};
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Attribute locations take effect at linking, so they are set before it.
  glBindAttribLocation(p, 0, "a_Position");
  glBindAttribLocation(p, 1, "a_UV");
  glBindAttribLocation(p, 2, "a_Colour");
  glLinkProgram(p);
  // The shaders are still attached, so GL only marks them and frees them together with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
    glGetProgramInfoLog(p, len, nullptr, log.data());
    error = "link: " + log;
    glDeleteProgram(p);
    return {};
  }
  ProgramSlot slot;
  slot.program = p;
  GLint count = 0;
  glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
  // glUniform1i below writes to the program in use.
  glUseProgram(p);
  int unit = 0;
  for (GLint i = 0; i < count; ++i) {
    char buf[128];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p, static_cast<GLuint>(i), sizeof buf, nullptr, &size, &type, buf);
    std::string uname(buf);
    // GL reports an array by its first element, so "u_Points[0]" is looked up as "u_Points".
    if (auto bracket = uname.find('['); bracket != std::string::npos) uname.resize(bracket);
    Uniform u;
    u.location = glGetUniformLocation(p, uname.c_str());
    u.glType = type;
    // Draw fills the built-in names itself; every other uniform gets a property id to look up in
    // the material and the globals.
    if (uname == "u_ViewProjection") u.builtin = Builtin::ViewProjection;
    else if (uname == "u_Model") u.builtin = Builtin::Model;
    else if (uname == "u_Time") u.builtin = Builtin::Time;
    else u.propertyId = Shader::PropertyToID(uname);
    if (type == GL_SAMPLER_2D) {
      // Samplers take units in the order GL lists them: the first gets 0, the second 1. The
      // assignment stays with the program, so Draw only has to bind textures.
      u.unit = unit++;
      glUniform1i(u.location, u.unit);
    }
    slot.uniforms.push_back(u);
  }
  glUseProgram(0);
  // Keeps the cache in line with the call above, so the next Draw selects its program again.
  currentProgram_ = {};
  (void)name;
  const uint32_t i = TakeSlot(programs_, [](const ProgramSlot& s) { return s.program == 0; });
  programs_[i] = std::move(slot);
  return ProgramId(i);
}

void GLDevice::DestroyProgram(ProgramId program) {
  if (!program || program.value >= programs_.size() || !programs_[program.value].program) return;
  glDeleteProgram(programs_[program.value].program);
  programs_[program.value] = {};
  if (currentProgram_ == program) currentProgram_ = {};
}

// ---- drawing

void GLDevice::BeginPass(RenderTargetId target, const PixelRect& viewport, bool clear, const Colour& clearColour) {
  // Errors found here come from calls made before this pass began.
  CheckErrors("a pass");
  ++stats_.passes;
  BindTarget(target);
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  if (clear) {
    // glClear ignores the viewport but respects the scissor rectangle, so a camera covering half
    // the target clears only its own half.
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glClearColor(clearColour.r, clearColour.g, clearColour.b, clearColour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
}

void GLDevice::ApplyBlend(BlendMode mode) {
  // The cached mode starts at -1, which matches no blend mode, so the first draw always sets the
  // state.
  if (currentBlend_ == static_cast<int>(mode)) return;
  currentBlend_ = static_cast<int>(mode);
  switch (mode) {
    case BlendMode::Opaque: glDisable(GL_BLEND); return;
    // Alpha has its own source factor to keep coverage right: 0.5 over an opaque target gives 0.5
    // + 1 * 0.5 = 1, whereas the colour factor would give 0.25 + 0.5 = 0.75.
    case BlendMode::Alpha: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    // Adds light to the colour and leaves the target's alpha as it was.
    case BlendMode::Additive: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE); break;
    // The source colour is already multiplied by its alpha, so it is added unscaled.
    case BlendMode::Premultiplied: glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
  }
  glEnable(GL_BLEND);
}

void GLDevice::Draw(const DrawCommand& c) {
  if (!c.program || c.program.value >= programs_.size() || !c.mesh || c.mesh.value >= meshes_.size()) return;
  ProgramSlot& p = programs_[c.program.value];
  const MeshSlot& m = meshes_[c.mesh.value];
  if (!p.program || !m.vao) return;
  // A command with an index count of 0 draws the whole mesh.
  const uint32_t count = c.indexCount ? c.indexCount : m.indexCount;
  if (count == 0) return;
  const bool switched = currentProgram_ != c.program;
  if (switched) {
    glUseProgram(p.program);
    currentProgram_ = c.program;
  }
  const PropertyBlock& globals = Shader::globals();
  const PropertyBlock* props = c.material ? &c.material->properties() : nullptr;
  const uint64_t matVersion = props ? props->version() : 0;
  const uint64_t materialId = c.material ? c.material->instanceId() : 0;
  // Textures must be rebound after another program used the units.
  const bool sameValues = !switched && !bindingsDirty_ && p.lastMaterial == materialId && p.lastMaterialVersion == matVersion &&
                          p.lastGlobalsVersion == globals.version() && p.lastMainTexture == c.mainTexture;
  // Matrices and time are sent on every draw, as they can change while the material does not.
  // Everything else is skipped when program, material, versions and main texture all match the
  // last draw.
  for (const Uniform& u : p.uniforms) {
    switch (u.builtin) {
      case Builtin::ViewProjection: glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(c.viewProjection)); continue;
      case Builtin::Model: glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(c.model)); continue;
      case Builtin::Time:
        if (u.glType == GL_FLOAT) glUniform1f(u.location, Time::time());
        else glUniform4f(u.location, Time::time(), Time::unscaledTime(), 0.0f, 0.0f);
        continue;
      case Builtin::None: break;
    }
    if (sameValues) continue;
    // The material's value wins; the global one is used only where the material has none.
    const ShaderProperty* v = props ? props->Find(u.propertyId) : nullptr;
    if (!v) v = globals.Find(u.propertyId);
    if (u.unit >= 0) {
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
      GLuint tex = 0;
      // The command's texture overrides the material's "_MainTex", so quads with different
      // textures can share one material.
      if (u.propertyId == mainTexId_ && c.mainTexture) tex = TextureName(c.mainTexture);
      else if (v && v->texture) tex = TextureName(v->texture->Gpu());
      glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture_);
      continue;
    }
    // An unset "_Colour" reads as white so that a plain material draws its vertex colours;
    // everything else unset reads as 0, as GL would leave it.
    glm::vec4 value = v ? v->value : (u.propertyId == colourId_ ? glm::vec4(1.0f) : glm::vec4(0.0f));
    switch (u.glType) {
      case GL_FLOAT: glUniform1f(u.location, value.x); break;
      case GL_FLOAT_VEC2: glUniform2f(u.location, value.x, value.y); break;
      case GL_FLOAT_VEC3: glUniform3f(u.location, value.x, value.y, value.z); break;
      case GL_FLOAT_VEC4: glUniform4f(u.location, value.x, value.y, value.z, value.w); break;
      case GL_INT: glUniform1i(u.location, static_cast<int>(value.x)); break;
      default: break;
    }
  }
  // Uniform values stay in the program object, so this record is kept per program and survives
  // switching to another.
  p.lastMaterial = materialId;
  p.lastMaterialVersion = matVersion;
  p.lastGlobalsVersion = globals.version();
  p.lastMainTexture = c.mainTexture;
  // If uploads had disturbed the units, the loop above has just bound this program's textures
  // again.
  bindingsDirty_ = false;
  ApplyBlend(c.blend);
  glBindVertexArray(m.vao);
  // With an index buffer bound, the pointer argument is a byte offset: first index 6 becomes 24.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
  // Unbound so that a later index buffer binding cannot alter this mesh.
  glBindVertexArray(0);
  ++stats_.drawCalls;
}

void GLDevice::Blit(RenderTargetId source, RenderTargetId target, const PixelRect& viewport) {
  if (!source || source.value >= targets_.size() || !targets_[source.value].fbo) return;
  const TargetSlot& s = targets_[source.value];
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, FramebufferOf(target));
  // Stretches the whole source over the viewport rectangle with linear filtering, colour only.
  glBlitFramebuffer(0, 0, s.width, s.height, viewport.x, viewport.y, viewport.x + viewport.width,
                    viewport.y + viewport.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // The back buffer is now bound for reading and drawing, so drawing to another target needs a new
  // BeginPass.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
