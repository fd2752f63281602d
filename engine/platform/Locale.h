#pragma once
// The languages the user prefers, as the system reports them: ISO 639 codes ("de", "pt",
// "zh"), most preferred first. Empty when the system says nothing.
#include <string>
#include <vector>

namespace engine {

std::vector<std::string> PreferredLanguageCodes();

}  // namespace engine
