// The progress bar its panel draws (TProgressBar): a track in the style's pressed face, filled
// from the left in its normal face's background as far as the position goes; paler while
// disabled. It takes no mouse: what lies below it gets the pointer. While it is shown, enabled
// and short of full it ticks twice a second, so that a wait on the window's messages wakes to
// move it on.
#pragma once

#include <windows.h>

#include "ui/toolkit.h"
#include "ui/window_description.h"
#include "win32/toolkit/drawn_control.h"

namespace win32 {

class ProgressBar final : public Drawn<ui::TProgressBar> {
 public:
  ProgressBar(const ui::ControlDescription& description, ControlHost& panel,
              const ui::ButtonStyle& style, UINT_PTR timer_id);
  ~ProgressBar();

  int Position() const override { return position_; }
  void SetPosition(int position) override;
  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;

  bool TakesMouse() const override { return false; }
  long AccessibleRole() const override { return ROLE_SYSTEM_PROGRESSBAR; }
  std::string AccessibleName() const override { return {}; }
  std::string AccessibleValue() const override { return PercentText(position_, description_.max); }
  void Paint(HDC dc, Look look) const override;

 private:
  // Starts or stops the ticks as the state asks.
  void Tick();

  const ui::ButtonStyle& style_;
  UINT_PTR timer_id_;
  int position_ = 0;
  bool ticking_ = false;
};

}  // namespace win32
