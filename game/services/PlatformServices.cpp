#include "game/services/PlatformServices.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "game/services/DesktopServices.h"

namespace Quillon::Services {

bool IsOpenableAddress(const std::string& address) {
  const auto starts = [&address](std::string_view prefix) {
    if (address.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
    return true;
  };
  for (char c : address)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return starts("https://") || starts("file://");
}

bool SdlUrlOpener::Open(const std::string& address) {
  if (SDL_OpenURL(address.c_str()) == 0) return true;
  engine::Log::Warn("SDL_OpenURL: {}", SDL_GetError());
  return false;
}

PlatformServices PlatformServices::Null() {
  return {std::make_shared<NullUrlOpener>(), std::make_shared<NullReviewService>(), std::make_shared<NullGameService>()};
}

PlatformServices PlatformServices::Desktop() {
  return {std::make_shared<SdlUrlOpener>(), std::make_shared<DesktopReviewService>(),
          std::make_shared<LocalProfileGameService>()};
}

namespace {
PlatformServices& Slot() {
  static PlatformServices current = PlatformServices::Null();
  return current;
}
}  // namespace

PlatformServices& PlatformServices::Current() { return Slot(); }

void PlatformServices::Install(PlatformServices services) {
  PlatformServices fallback = Null();
  if (!services.opener) services.opener = fallback.opener;
  if (!services.review) services.review = fallback.review;
  if (!services.games) services.games = fallback.games;
  Slot() = std::move(services);
}

ScopedPlatformServices::ScopedPlatformServices(PlatformServices services) : saved_(PlatformServices::Current()) {
  PlatformServices::Install(std::move(services));
}
ScopedPlatformServices::~ScopedPlatformServices() { PlatformServices::Install(std::move(saved_)); }

}  // namespace Quillon::Services
