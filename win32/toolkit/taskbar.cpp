#include "win32/toolkit/taskbar.h"

#include <objbase.h>
#include <shobjidl.h>

namespace win32 {

Taskbar::Taskbar() {
  const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // S_FALSE: joined already, and to be left as often as joined.
  apartment_ = joined == S_OK || joined == S_FALSE;
}

Taskbar::~Taskbar() {
  if (list_) list_->Release();
  if (apartment_) CoUninitialize();
}

// Asked for only when first needed: by then the window has long been shown and its button made.
// Asking early would need the "TaskbarButtonCreated" message, which the system does not pass
// from the shell to a program running as administrator unless let through.
void Taskbar::Show(HWND window, ui::TaskbarState state) {
  state_ = state;
  if (!looked_) {
    looked_ = true;
    ITaskbarList3* list = nullptr;
    if (apartment_ &&
        SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_ITaskbarList3, reinterpret_cast<void**>(&list)))) {
      if (SUCCEEDED(list->HrInit()))
        list_ = list;
      else
        list->Release();
    }
  }
  if (!list_ || !window) return;
  TBPFLAG flag = TBPF_NOPROGRESS;
  if (state == ui::TaskbarState::Busy) flag = whole_ ? TBPF_NORMAL : TBPF_INDETERMINATE;
  if (state == ui::TaskbarState::Error) flag = TBPF_ERROR;
  // The button is only a hint: a taskbar that refuses it leaves the window as it is.
  list_->SetProgressState(window, flag);
  if (flag != TBPF_NOPROGRESS && whole_) list_->SetProgressValue(window, done_, whole_);
}

void Taskbar::ShowValue(HWND window, int done, int whole) {
  const bool first = !whole_;
  done_ = done;
  whole_ = whole;
  if (state_ == ui::TaskbarState::None) return;  // shown with the next state
  if (first)
    Show(window, state_);  // from work without a known end to the value
  else if (list_ && window)
    list_->SetProgressValue(window, done_, whole_);
}

void Taskbar::CallBack(HWND window) {
  if (!window) return;
  const HWND front = GetForegroundWindow();
  if (front && GetAncestor(front, GA_ROOTOWNER) == window) return;
  FLASHWINFO flash{sizeof(flash), window, FLASHW_TRAY | FLASHW_TIMERNOFG, 0, 0};
  FlashWindowEx(&flash);
}

}  // namespace win32
