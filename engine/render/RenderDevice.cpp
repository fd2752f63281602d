/*
 * Tracks the current device and bumps the generation whenever it changes, so GpuHandle rejects ids
 * from an earlier device.
 */
#include "engine/render/RenderDevice.h"

namespace engine {

RenderDevice::~RenderDevice() {
  if (current_ == this) {
    current_ = nullptr;
    ++generation_;
  }
}

void RenderDevice::MakeCurrent() {
  current_ = this;
  ++generation_;
}

}  // namespace engine
