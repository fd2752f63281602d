/*
 * Copies the language of each SDL locale and drops the country, so en_US and en_GB give "en"
 * twice.
 */
#include "engine/platform/Locale.h"

#include <SDL.h>

namespace engine {

std::vector<std::string> PreferredLanguageCodes() {
  std::vector<std::string> codes;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return codes;
  for (const SDL_Locale* l = locales; l->language; ++l) codes.emplace_back(l->language);
  SDL_free(locales);
  return codes;
}

}  // namespace engine
