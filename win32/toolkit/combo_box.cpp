#include "win32/toolkit/combo_box.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/system/fail.h"
#include "win32/system/text.h"

namespace win32 {
namespace {

// Rows the open list shows at most before it scrolls.
constexpr int kListRows = 8;

}  // namespace

ComboBox::ComboBox(const ui::ControlDescription& description, ControlHost& panel, int id)
    : Windowed(description, panel) {
  // The box is made as tall as its open list reaches; its closed height is set below.
  const int row =
      description.item_height > 0 ? description.item_height : panel.context().fonts.height();
  const int rows = std::clamp(static_cast<int>(description.items.size()), 1, kListRows);
  CreateWindowOf(
      L"COMBOBOX",
      WS_VSCROLL | CBS_AUTOHSCROLL | (description.editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST), 0,
      description.height + row * rows + 2, id);
  HWND box = hwnd();
  for (const std::string& item : description.items)
    if (SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str())) < 0)
      Fail("无法向下拉框 ", description.name, " 添加项目");
  if (description.item_height > 0) SendMessageW(box, CB_SETITEMHEIGHT, 0, description.item_height);
  // The closed box takes the described height: its selection field grows or shrinks by what
  // the box lacks or has in excess. The height asked for and the one reported back need not
  // be the same number (Wine reports two more), so the box is measured after each request.
  const LRESULT field = SendMessageW(box, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  int requested = static_cast<int>(field);
  for (int attempt = 0; field != CB_ERR && attempt < 3; ++attempt) {
    RECT area{};
    GetWindowRect(box, &area);
    const int lacking = description.height - (area.bottom - area.top);
    if (lacking == 0 || requested + lacking <= 0) break;
    requested += lacking;
    SendMessageW(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), requested);
  }
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof(parts);
  if (!GetComboBoxInfo(box, &parts)) Fail("无法取得下拉框 ", description.name, " 的组成部分");
  if (parts.hwndItem && parts.hwndItem != box) {
    field_ = parts.hwndItem;
    Hook(field_);
  }
  // The list only shows the chosen cursor.
  if (parts.hwndList) Hook(parts.hwndList);
}

std::string ComboBox::AccessibleName() const {
  const Control* label = panel_.LabelOf(*this);
  return label ? label->Text() : std::string();
}

LRESULT ComboBox::Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Typing goes to the edit field, or to the box itself when it has none.
  if (window == (field_ ? field_ : hwnd())) return Typing(window, message, wparam, lparam);
  return DefSubclassProc(window, message, wparam, lparam);
}

LRESULT ComboBox::Typing(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR: {
      const wchar_t unit = static_cast<wchar_t>(wparam);
      if (IS_HIGH_SURROGATE(unit)) {
        pending_high_surrogate_ = unit;  // the character comes whole with its second half
        return 0;
      }
      char32_t key = unit;
      if (IS_LOW_SURROGATE(unit)) {
        if (!pending_high_surrogate_) return 0;
        key = 0x10000 + ((char32_t(pending_high_surrogate_) - 0xD800) << 10) + (unit - 0xDC00);
      }
      pending_high_surrogate_ = 0;
      return TypeKey(window, message, key, lparam);
    }
    case WM_UNICHAR:
      if (wparam == UNICODE_NOCHAR) return TRUE;  // yes, this window takes WM_UNICHAR
      TypeKey(window, WM_CHAR, static_cast<char32_t>(wparam), lparam);
      return FALSE;
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
      return 0;
    case WM_KEYDOWN:
      // Enter in the closed box is the window's; in the open list it chooses the item.
      if (wparam == VK_RETURN && !SendMessageW(hwnd(), CB_GETDROPPEDSTATE, 0, 0)) {
        panel_.context().events.DefaultAction();
        return 0;
      }
      // Delete removes, Shift+Delete cuts, Shift+Insert pastes: none goes through the filter.
      if (wparam == VK_DELETE) return 0;
      if (wparam == VK_INSERT && GetKeyState(VK_SHIFT) < 0) return 0;
      break;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
      // The field composes nothing in place: the system's own composition window does, and
      // its result arrives as WM_IME_CHAR, through the filter.
      return DefWindowProcW(window, message, wparam, lparam);
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

LRESULT ComboBox::TypeKey(HWND window, UINT message, char32_t key, LPARAM lparam) {
  panel_.context().events.KeyPress(description_.name, key);
  if (key == U'\0') return 0;
  if (key < 0x10000) return DefSubclassProc(window, message, static_cast<WPARAM>(key), lparam);
  const char32_t offset = key - 0x10000;
  DefSubclassProc(window, message, 0xD800 + (offset >> 10), lparam);
  return DefSubclassProc(window, message, 0xDC00 + (offset & 0x3FF), lparam);
}

}  // namespace win32
