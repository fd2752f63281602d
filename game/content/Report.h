#pragma once
// The headless run's report: per destructible body its name, grid size, density sum and
// chunks (object name, number, owned points, vertex, triangle and collider-circle counts,
// position, velocity, mass), as JSON.
#include <string>

#include "engine/codec/Json.h"

engine::codec::Json BuildReport();
// Writes BuildReport() to `path`; false (logged) when the file cannot be written.
bool WriteReport(const std::string& path);
