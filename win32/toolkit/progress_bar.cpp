#include "win32/toolkit/progress_bar.h"

#include <algorithm>

namespace win32 {
namespace {

// The ticks that wake a wait on the window's messages.
constexpr UINT kTickMs = 500;

}  // namespace

ProgressBar::ProgressBar(const ui::ControlDescription& description, ControlHost& panel,
                         const ui::ButtonStyle& style, UINT_PTR timer_id)
    : Drawn(description, panel), style_(style), timer_id_(timer_id) {
  Tick();
}

ProgressBar::~ProgressBar() {
  if (ticking_ && panel_.hwnd()) KillTimer(panel_.hwnd(), timer_id_);
}

void ProgressBar::SetPosition(int position) {
  position = std::clamp(position, 0, std::max(description_.max, 0));
  if (position == position_) return;
  position_ = position;
  panel_.Changed(*this);
  Notify(EVENT_OBJECT_VALUECHANGE);
  Tick();
}

void ProgressBar::SetEnabled(bool enabled) {
  DrawnControl::SetEnabled(enabled);
  Tick();
}

void ProgressBar::SetVisible(bool visible) {
  DrawnControl::SetVisible(visible);
  Tick();
}

void ProgressBar::Tick() {
  const bool wanted = DrawnControl::Visible() && DrawnControl::Enabled() &&
                      position_ < description_.max && panel_.hwnd();
  if (wanted == ticking_) return;
  // Without the ticks the bar still moves, only less often: nothing to report.
  if (wanted)
    ticking_ = SetTimer(panel_.hwnd(), timer_id_, kTickMs, nullptr) != 0;
  else
    ticking_ = !KillTimer(panel_.hwnd(), timer_id_);
}

void ProgressBar::Paint(HDC dc, Look look) const {
  const ui::ButtonFace track = FaceFor(style_, Look::Pressed);
  // The style's dark text colour, not its face colour: the bar lies on the face, where a full bar
  // in the face's own colour would look empty. Greyed where the installation stopped.
  const ui::Color fill =
      look == Look::Disabled ? FaceFor(style_, Look::Disabled).background : track.text;
  const RECT area = bounds();
  FillSolid(dc, area, ToColorRef(track.border));
  RECT inner{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
  FillSolid(dc, inner, ToColorRef(track.background));
  // One pixel of the track shows round the filled part.
  InflateRect(&inner, -1, -1);
  const int width = inner.right - inner.left;
  if (width <= 0 || description_.max <= 0) return;
  // Positions are thousandths and widths pixels: the product fits an int.
  inner.right = inner.left + width * position_ / description_.max;
  FillSolid(dc, inner, ToColorRef(fill));
}

}  // namespace win32
