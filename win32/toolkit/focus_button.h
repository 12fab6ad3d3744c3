// The styled button that takes the keyboard focus (TBCButtonFocus): a native owner-drawn
// button, painted like the drawn ones over what lies below it, with the focus rectangle while
// focused. A click, Space or Enter on it clicks it.
#pragma once

#include <windows.h>

#include "ui/toolkit.h"
#include "ui/window_description.h"
#include "win32/toolkit/windowed_control.h"

namespace win32 {

class FocusButton final : public Windowed<ui::TBCButtonFocus> {
 public:
  FocusButton(const ui::ControlDescription& description, ControlHost& panel, int id,
              const ui::ButtonStyle& style);

  void Command(WORD code) override;
  long AccessibleRole() const override { return ROLE_SYSTEM_PUSHBUTTON; }
  std::string DefaultAction() const override { return kPressAction; }
  // Posted: the click runs once the reader's call has returned.
  void DoDefaultAction() override { PostMessageW(hwnd(), BM_CLICK, 0, 0); }
  bool DrawItem(const DRAWITEMSTRUCT& item) override;

 private:
  LRESULT Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

  const ui::ButtonStyle& style_;
  bool hover_ = false;  // the pointer is on the button
};

}  // namespace win32
