// A timer of the window: the window's WM_TIMER with the timer's id is one tick.
#pragma once

#include <windows.h>

#include "ui/toolkit.h"
#include "ui/window_description.h"

namespace win32 {

class Timer final : public ui::TTimer {
 public:
  // As described, not yet running: Start() begins the ticks, once the window is ready for them.
  Timer(const ui::ControlDescription& description, HWND window, UINT_PTR id);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer() override;

  // Ticks from now on while enabled; until then Enabled only records the choice.
  void Start();

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;

 private:
  void Arm();

  HWND window_;
  UINT_PTR id_;
  UINT interval_ms_;
  bool enabled_;
  bool started_ = false;
};

}  // namespace win32
