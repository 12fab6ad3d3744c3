// The drop-down box (TComboBox), with its list of items. Typed characters go through the
// window's key-press filter (WindowEvents::KeyPress) first, which may discard them; nothing
// else edits the text in place (paste, cut, delete, undo and composition are refused).
#pragma once

#include <windows.h>

#include <string>

#include "ui/toolkit.h"
#include "ui/window_description.h"
#include "win32/toolkit/windowed_control.h"

namespace win32 {

class ComboBox final : public Windowed<ui::TComboBox> {
 public:
  ComboBox(const ui::ControlDescription& description, ControlHost& panel, int id);

  // The text of the box's selection field.
  std::string Text() const override { return Caption(); }

  // Named by its label, valued by its text.
  long AccessibleRole() const override { return ROLE_SYSTEM_COMBOBOX; }
  std::string AccessibleName() const override;
  std::string AccessibleValue() const override { return Caption(); }

 private:
  LRESULT Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  // The typing side of the box's edit field (or of the box itself, when it has none).
  LRESULT Typing(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT TypeKey(HWND window, UINT message, char32_t key, LPARAM lparam);

  HWND field_ = nullptr;  // the edit field of an editable box
  wchar_t pending_high_surrogate_ = 0;
};

}  // namespace win32
