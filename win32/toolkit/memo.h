// The memo (TMemo): a multi-line edit control. Its text has LF line ends outside and CR LF
// inside, as the edit control needs.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "ui/toolkit.h"
#include "ui/window_description.h"
#include "win32/toolkit/windowed_control.h"

namespace win32 {

// Lone LFs become CR LF; CR LF pairs and lone CRs stay as they are.
std::string ToCrLf(std::string_view text);
// CR LF pairs become LF; lone CRs and LFs stay as they are.
std::string FromCrLf(std::string_view text);

class Memo final : public Windowed<ui::TMemo> {
 public:
  // Holds the described text, as long as it is.
  Memo(const ui::ControlDescription& description, ControlHost& panel, int id);

  std::string Caption() const override { return FromCrLf(WindowedControl::Caption()); }
  void SetCaption(const std::string& caption) override {
    WindowedControl::SetCaption(ToCrLf(caption));
  }

  // Text to read, not to write: the agreement.
  long AccessibleRole() const override { return ROLE_SYSTEM_TEXT; }
  long AccessibleState() const override {
    return WindowedControl::AccessibleState() | STATE_SYSTEM_READONLY;
  }
  std::string AccessibleName() const override { return {}; }
  std::string AccessibleValue() const override { return Caption(); }

 private:
  LRESULT Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
};

}  // namespace win32
