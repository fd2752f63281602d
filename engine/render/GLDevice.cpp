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
void TextureFormatGL(TextureFormat f, GLint& internal, GLenum& type) {
  if (f == TextureFormat::RGBAHalf)
    internal = GL_RGBA16F, type = GL_HALF_FLOAT;
  else
    internal = GL_RGBA8, type = GL_UNSIGNED_BYTE;
}

std::string CompileLog(GLuint shader) {
  GLint len = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
  std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
  glGetShaderInfoLog(shader, len, nullptr, log.data());
  return log;
}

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
  es_ = !epoxy_is_desktop_gl();
  preamble_ = es_ ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n" : "#version 330 core\n";
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  mainTexId_ = Shader::PropertyToID("_MainTex");
  colourId_ = Shader::PropertyToID("_Colour");
  MakeCurrent();
}

GLDevice::~GLDevice() {
  for (auto& t : targets_)
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo), glDeleteTextures(1, &t.texture);
  for (auto& m : meshes_)
    if (m.vao) glDeleteVertexArrays(1, &m.vao), glDeleteBuffers(1, &m.vbo), glDeleteBuffers(1, &m.ibo);
  for (auto& p : programs_)
    if (p.program) glDeleteProgram(p.program);
  glDeleteTextures(1, &whiteTexture_);
}

// ---- textures

GpuId GLDevice::CreateTexture() {
  GLuint t = 0;
  glGenTextures(1, &t);
  return t;
}

void GLDevice::UploadTexture(GpuId texture, int width, int height, TextureFormat format, const void* pixels) {
  GLint internal;
  GLenum type;
  TextureFormatGL(format, internal, type);
  bindingsDirty_ = true;
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, GL_RGBA, type, pixels);
  ++stats_.textureUploads;
}

void GLDevice::SetSampling(GpuId texture, FilterMode filter, WrapMode wrap) {
  bindingsDirty_ = true;
  glBindTexture(GL_TEXTURE_2D, texture);
  const GLint f = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  const GLint w = wrap == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
}

void GLDevice::DestroyTexture(GpuId texture) {
  GLuint t = texture;
  glDeleteTextures(1, &t);
}

// ---- render targets

GpuId GLDevice::CreateRenderTarget(int width, int height, TextureFormat format) {
  TargetSlot slot;
  slot.width = width, slot.height = height, slot.format = format;
  glGenTextures(1, &slot.texture);
  UploadTexture(slot.texture, width, height, format, nullptr);
  --stats_.textureUploads;  // allocation, not an upload
  SetSampling(slot.texture, FilterMode::Bilinear, WrapMode::Clamp);
  glGenFramebuffers(1, &slot.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, slot.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, slot.texture, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("render target {}x{} is incomplete", width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (size_t i = 1; i < targets_.size(); ++i)
    if (!targets_[i].fbo) {
      targets_[i] = slot;
      return static_cast<GpuId>(i);
    }
  targets_.push_back(slot);
  return static_cast<GpuId>(targets_.size() - 1);
}

GpuId GLDevice::RenderTargetTexture(GpuId target) const {
  return target < targets_.size() ? targets_[target].texture : 0;
}

void GLDevice::DestroyRenderTarget(GpuId target) {
  if (target == 0 || target >= targets_.size() || !targets_[target].fbo) return;
  glDeleteFramebuffers(1, &targets_[target].fbo);
  glDeleteTextures(1, &targets_[target].texture);
  targets_[target] = {};
}

void GLDevice::BindTarget(GpuId target) {
  glBindFramebuffer(GL_FRAMEBUFFER, target < targets_.size() ? targets_[target].fbo : 0);
}

void GLDevice::ReadPixels(GpuId target, const PixelRect& rect, TextureFormat format, void* out) {
  if (rect.width <= 0 || rect.height <= 0) return;
  const bool floatTarget = target != 0 && target < targets_.size() && targets_[target].format == TextureFormat::RGBAHalf;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target < targets_.size() ? targets_[target].fbo : 0);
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
    for (size_t i = 0; i < n * 4; ++i) f[i] = bytes[i] / 255.0f;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// ---- meshes

GpuId GLDevice::CreateMesh() {
  MeshSlot m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, colour)));
  glBindVertexArray(0);
  for (size_t i = 1; i < meshes_.size(); ++i)
    if (!meshes_[i].vao) {
      meshes_[i] = m;
      return static_cast<GpuId>(i);
    }
  meshes_.push_back(m);
  return static_cast<GpuId>(meshes_.size() - 1);
}

void GLDevice::UploadMesh(GpuId mesh, const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                          size_t indexCount, bool dynamic) {
  if (mesh == 0 || mesh >= meshes_.size()) return;
  MeshSlot& m = meshes_[mesh];
  const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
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
  if (indices) m.indexCount = static_cast<uint32_t>(indexCount);
  ++stats_.meshUploads;
}

void GLDevice::DestroyMesh(GpuId mesh) {
  if (mesh == 0 || mesh >= meshes_.size() || !meshes_[mesh].vao) return;
  MeshSlot& m = meshes_[mesh];
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  m = {};
}

// ---- programs

GpuId GLDevice::CreateProgram(std::string_view name, const std::string& vertexSource,
                              const std::string& fragmentSource, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, preamble_ + vertexSource, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, preamble_ + fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glBindAttribLocation(p, 0, "a_Position");
  glBindAttribLocation(p, 1, "a_UV");
  glBindAttribLocation(p, 2, "a_Colour");
  glLinkProgram(p);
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
    return 0;
  }
  ProgramSlot slot;
  slot.program = p;
  GLint count = 0;
  glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
  glUseProgram(p);
  int unit = 0;
  for (GLint i = 0; i < count; ++i) {
    char buf[128];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p, static_cast<GLuint>(i), sizeof buf, nullptr, &size, &type, buf);
    std::string uname(buf);
    if (auto bracket = uname.find('['); bracket != std::string::npos) uname.resize(bracket);
    Uniform u;
    u.location = glGetUniformLocation(p, uname.c_str());
    u.glType = type;
    if (uname == "u_ViewProjection") u.builtin = Builtin::ViewProjection;
    else if (uname == "u_Model") u.builtin = Builtin::Model;
    else if (uname == "u_Time") u.builtin = Builtin::Time;
    else u.propertyId = Shader::PropertyToID(uname);
    if (type == GL_SAMPLER_2D) {
      u.unit = unit++;
      glUniform1i(u.location, u.unit);
    }
    slot.uniforms.push_back(u);
  }
  glUseProgram(0);
  currentProgram_ = 0;
  (void)name;
  programs_.push_back(std::move(slot));
  return static_cast<GpuId>(programs_.size() - 1);
}

void GLDevice::DestroyProgram(GpuId program) {
  if (program == 0 || program >= programs_.size() || !programs_[program].program) return;
  glDeleteProgram(programs_[program].program);
  programs_[program] = {};
  if (currentProgram_ == program) currentProgram_ = 0;
}

// ---- drawing

void GLDevice::BeginPass(GpuId target, const PixelRect& viewport, bool clear, const Colour& clearColour) {
  ++stats_.passes;
  BindTarget(target);
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  if (clear) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glClearColor(clearColour.r, clearColour.g, clearColour.b, clearColour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
}

void GLDevice::ApplyBlend(BlendMode mode) {
  if (currentBlend_ == static_cast<int>(mode)) return;
  currentBlend_ = static_cast<int>(mode);
  switch (mode) {
    case BlendMode::Opaque: glDisable(GL_BLEND); return;
    case BlendMode::Alpha: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::Additive: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE); break;
    case BlendMode::Premultiplied: glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
  }
  glEnable(GL_BLEND);
}

void GLDevice::Draw(const DrawCommand& c) {
  if (c.program == 0 || c.program >= programs_.size() || c.mesh == 0 || c.mesh >= meshes_.size()) return;
  ProgramSlot& p = programs_[c.program];
  const MeshSlot& m = meshes_[c.mesh];
  if (!p.program || !m.vao) return;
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
    const ShaderProperty* v = props ? props->Find(u.propertyId) : nullptr;
    if (!v) v = globals.Find(u.propertyId);
    if (u.unit >= 0) {
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
      GLuint tex = whiteTexture_;
      if (u.propertyId == mainTexId_ && c.mainTexture) tex = c.mainTexture;
      else if (v && v->texture) if (GpuId g = v->texture->Gpu()) tex = g;
      glBindTexture(GL_TEXTURE_2D, tex);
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
  p.lastMaterial = materialId;
  p.lastMaterialVersion = matVersion;
  p.lastGlobalsVersion = globals.version();
  p.lastMainTexture = c.mainTexture;
  bindingsDirty_ = false;
  ApplyBlend(c.blend);
  glBindVertexArray(m.vao);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
  glBindVertexArray(0);
  ++stats_.drawCalls;
}

void GLDevice::Blit(GpuId source, GpuId target, const PixelRect& viewport) {
  if (source == 0 || source >= targets_.size() || !targets_[source].fbo) return;
  const TargetSlot& s = targets_[source];
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target < targets_.size() ? targets_[target].fbo : 0);
  glBlitFramebuffer(0, 0, s.width, s.height, viewport.x, viewport.y, viewport.x + viewport.width,
                    viewport.y + viewport.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
