// A TMain on the test doubles, with the user's common moves.
#pragma once

#include <memory>

#include "tests/doubles/fault_plan.h"
#include "tests/doubles/faulty_system.h"
#include "tests/doubles/memory_system.h"
#include "tests/doubles/recording_toolkit.h"
#include "ui/main_window.h"

namespace doubles {

// Every operation the window's installation makes on the system and the toolkit, with the ways
// each can fail.
inline std::vector<Operation> InstallationOperations() {
  std::vector<Operation> known = FaultySystem::Operations();
  for (Operation& operation : RecordingToolkit::Operations()) known.push_back(std::move(operation));
  return known;
}

struct TestWindow {
  VirtualClock clock;
  RecordingToolkit toolkit{&clock};
  MemorySystem os{clock};
  // The window reaches the system through `faulty`, which passes every call on to `os`; once
  // the plan is armed, it counts the calls to both and fails the one it is told to.
  FaultPlan plan{InstallationOperations()};
  FaultySystem faulty{os, plan};
  std::unique_ptr<ui::TMain> main;

  void Open() {
    toolkit.faults = &plan;
    main = std::make_unique<ui::TMain>(toolkit, faulty);
  }
  ControlState& operator[](const std::string& name) { return toolkit.state(name); }
  // Ten ticks, Agree, one more tick: the window is ready to install.
  void Agree() {
    for (int tick = 0; tick < 10; ++tick) toolkit.Tick();
    toolkit.Click("btnAgree");
    toolkit.Tick();
  }
};

}  // namespace doubles
