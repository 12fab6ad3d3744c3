/*
 * Wraps a window timer whose enabled state is only recorded until Start sets started_; from then
 * on, enabling arms it and disabling kills it.
 */
#include "win32/toolkit/timer.h"

#include <algorithm>

#include "win32/system/fail.h"

namespace win32 {

Timer::Timer(const ui::ControlDescription& description, HWND window, UINT_PTR id)
    : window_(window),
      id_(id),
      interval_ms_(static_cast<UINT>(std::max(description.interval, 1))),
      enabled_(description.enabled) {}

Timer::~Timer() {
  // The timer is killed only when it was armed.
  if (started_ && enabled_) KillTimer(window_, id_);
}

void Timer::Start() {
  started_ = true;
  if (enabled_) Arm();
}

void Timer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!started_) return;
  // Setting it again restarts the interval, as a fresh start does.
  KillTimer(window_, id_);
  if (enabled_) Arm();
}

void Timer::Arm() {
  if (!SetTimer(window_, id_, interval_ms_, nullptr)) {
    // enabled_ is cleared first, so Enabled and the destructor treat the timer as not running.
    enabled_ = false;
    Fail("无法启动定时器");
  }
}

}  // namespace win32
