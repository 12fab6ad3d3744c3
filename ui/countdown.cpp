// The agreement countdown: ten ticks on the Agree button, then one more tick after the click
// before Install and Close can be used.
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "ui/main_window.h"

namespace ui {
namespace {

// "同意(n)", written from its end into a buffer rather than joined from strings.
std::string CountdownCaption(std::int32_t count) {
  constexpr std::string_view kOpen = "同意(";
  char text[32];
  char* first = std::end(text);
  *--first = ')';
  std::uint32_t rest = count < 0 ? 0u - static_cast<std::uint32_t>(count) : count;
  do *--first = static_cast<char>('0' + rest % 10);
  while (rest /= 10);
  if (count < 0) *--first = '-';
  first -= kOpen.size();
  kOpen.copy(first, kOpen.size());
  return std::string(first, std::end(text));
}

}  // namespace

void TMain::FormCreate() {
  TickCount = 0;
  Countdown = 10;
}

void TMain::Timer1Timer() {
  ++TickCount;
  if (TickCount <= 10) {
    btnInstall->SetEnabled(false);
    btnAgree->SetEnabled(false);
    if (TickCount == 10) {
      btnAgree->SetEnabled(true);
      Timer1->SetEnabled(false);
    }
    btnAgree->SetCaption(CountdownCaption(Countdown));
    --Countdown;
  }
  // Replaces "同意(1)" within the same tick, before anything is painted.
  if (TickCount == 10) btnAgree->SetCaption("同意授权");
  if (TickCount > 10) {
    btnInstall->SetEnabled(true);
    Timer1->SetEnabled(false);
    if (TickCount == 11) {
      btnAgree->SetVisible(false);
      btnClose->SetVisible(true);
    }
  }
}

void TMain::btnAgreeClick() {
  if (Timer1->Enabled()) return;
  Timer1->SetEnabled(true);
  btnAgree->SetVisible(false);
  Memo1->SetVisible(false);
}

}  // namespace ui
