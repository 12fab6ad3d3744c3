// The agreement countdown: ten ticks on the Agree button, then one more tick after the click
// before Install and Close can be used.
#include <cstdint>
#include <string>

#include "base/decimal.h"
#include "ui/main_window.h"

namespace ui {
namespace {

std::string CountdownCaption(std::int32_t count) {
  return "同意(" + base::Decimal(static_cast<unsigned long>(count)) + ")";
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
    Timer1->SetEnabled(false);
    if (TickCount == 11)
      ShowReady();
    else
      btnInstall->SetEnabled(true);
  }
}

void TMain::btnAgreeClick() {
  if (Timer1->Enabled()) return;
  Timer1->SetEnabled(true);
  btnAgree->SetVisible(false);
  Memo1->SetVisible(false);
}

}  // namespace ui
