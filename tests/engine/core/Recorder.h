/*
 * Gives the engine tests one shared list of text entries and a component that adds an entry to it
 * for each of its hooks, so a test can compare the list with the order it expects.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Core.h"

// Shared log of hook calls, so tests can assert on order.
inline std::vector<std::string>& Calls() {
  // A static inside an inline function is one object for the whole program, so entries last from
  // test to test until cleared.
  static std::vector<std::string> calls;
  return calls;
}

struct Recorder : engine::Behaviour {
  // Set after AddComponent returns, so on an active object Awake and OnEnable are already logged
  // as "r".
  std::string label = "r";
  void Awake() override { Calls().push_back(label + ".Awake"); }
  void OnEnable() override { Calls().push_back(label + ".OnEnable"); }
  void OnDisable() override { Calls().push_back(label + ".OnDisable"); }
  void Start() override { Calls().push_back(label + ".Start"); }
  void FixedUpdate() override { Calls().push_back(label + ".FixedUpdate"); }
  void Update() override { Calls().push_back(label + ".Update"); }
  void LateUpdate() override { Calls().push_back(label + ".LateUpdate"); }
  void OnDestroy() override { Calls().push_back(label + ".OnDestroy"); }
};
