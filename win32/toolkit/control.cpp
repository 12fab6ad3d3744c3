#include "win32/toolkit/control.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/fail.h"
#include "win32/text.h"
#include "win32/toolkit/cursor.h"
#include "win32/toolkit/panel.h"

namespace win32 {
namespace {

constexpr UINT_PTR kHookId = 1;
// Rows the open list of the drop-down box shows at most before it scrolls.
constexpr int kListRows = 8;

bool IsDrawn(ui::ControlKind kind) {
  return kind == ui::ControlKind::TBCButton || kind == ui::ControlKind::TLabel;
}

// Lines in the edit control end in CR LF; lone LFs are made into that.
std::string ToCrLf(const std::string& text) {
  auto lone = [&text](std::size_t i) { return text[i] == '\n' && (i == 0 || text[i - 1] != '\r'); };
  std::size_t added = 0;
  for (std::size_t i = 0; i < text.size(); ++i) added += lone(i);
  std::string converted(text.size() + added, '\r');
  for (std::size_t i = 0, at = 0; i < text.size(); ++i) {
    at += lone(i);  // past the CR
    converted[at++] = text[i];
  }
  return converted;
}

}  // namespace

void PrepareCommonControls() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  // An older library refusing a class flag is no reason to stop.
  InitCommonControlsEx(&controls);
}

Control::Control(const ui::ControlDescription& description, Panel& panel, int id,
                 const ui::ButtonStyle* style)
    : description_(description),
      panel_(panel),
      style_(style),
      enabled_(description.enabled),
      visible_(description.visible),
      caption_(description.caption) {
  FontSet& fonts = panel.context().fonts;
  if (style_) PrepareFonts(*style_, fonts);
  const ui::ControlKind kind = description.kind;
  if (IsDrawn(kind)) return;

  DWORD window_style = WS_CHILD | WS_CLIPSIBLINGS | (description.visible ? WS_VISIBLE : 0) |
                       (description.enabled ? 0 : WS_DISABLED) |
                       (description.tab_stop ? WS_TABSTOP : 0);
  DWORD ex_style = 0;
  const wchar_t* window_class = L"EDIT";
  int height = description.height;
  if (kind == ui::ControlKind::TBCButtonFocus) {
    window_class = L"BUTTON";
    window_style |= BS_OWNERDRAW;
  } else if (kind == ui::ControlKind::TComboBox) {
    window_class = L"COMBOBOX";
    window_style |=
        WS_VSCROLL | CBS_AUTOHSCROLL | (description.editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
    // A drop-down box is made as tall as its open list reaches; its closed height is set below.
    const int row = description.item_height > 0 ? description.item_height : fonts.height();
    const int rows = std::clamp(static_cast<int>(description.items.size()), 1, kListRows);
    height += row * rows + 2;
  } else {
    window_style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                    (description.vertical_scroll_bar ? WS_VSCROLL : 0) |
                    (description.editable ? 0 : ES_READONLY);
    ex_style = description.border ? WS_EX_CLIENTEDGE : 0;
  }
  window_ = CreateWindowExW(ex_style, window_class, L"", window_style, description.left,
                            description.top, description.width, height, panel.hwnd(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
  if (!window_) Fail("无法创建控件 ", description.name);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.window()), FALSE);
  hooks_.Add(window_, *this);

  if (kind == ui::ControlKind::TBCButtonFocus) {
    SetCaption(description.caption);
  } else if (kind == ui::ControlKind::TComboBox) {
    for (const std::string& item : description.items)
      if (SendMessageW(window_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str())) < 0)
        Fail("无法向下拉框 ", description.name, " 添加项目");
    if (description.item_height > 0)
      SendMessageW(window_, CB_SETITEMHEIGHT, 0, description.item_height);
    // The closed box takes the described height: its selection field grows or shrinks by what
    // the box lacks or has in excess. The height asked for and the one reported back need not
    // be the same number (Wine reports two more), so the box is measured after each request.
    const LRESULT field = SendMessageW(window_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    int requested = static_cast<int>(field);
    for (int attempt = 0; field != CB_ERR && attempt < 3; ++attempt) {
      RECT box{};
      GetWindowRect(window_, &box);
      const int lacking = description.height - (box.bottom - box.top);
      if (lacking == 0 || requested + lacking <= 0) break;
      requested += lacking;
      SendMessageW(window_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), requested);
    }
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof(parts);
    if (!GetComboBoxInfo(window_, &parts)) Fail("无法取得下拉框 ", description.name, " 的组成部分");
    if (parts.hwndItem && parts.hwndItem != window_) {
      field_ = parts.hwndItem;
      hooks_.Add(field_, *this);
    }
    if (parts.hwndList) hooks_.Add(parts.hwndList, *this);
  } else {
    SendMessageW(window_, EM_SETLIMITTEXT, 0, 0);  // no limit: the text is as long as it is
    SetCaption(description.text);
  }
}

Control::~Control() = default;

bool Control::Enabled() const { return window_ ? IsWindowEnabled(window_) != FALSE : enabled_; }

void Control::SetEnabled(bool enabled) {
  if (window_) {
    if (!enabled) GiveUpFocus();
    EnableWindow(window_, enabled);
  } else if (enabled_ != enabled) {
    enabled_ = enabled;
    panel_.Changed(*this);
  }
}

bool Control::Visible() const {
  return window_ ? (GetWindowLongW(window_, GWL_STYLE) & WS_VISIBLE) != 0 : visible_;
}

void Control::SetVisible(bool visible) {
  if (window_) {
    if (!visible) GiveUpFocus();
    // Hiding invalidates the panel below, which repaints what the control covered.
    ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
  } else if (visible_ != visible) {
    visible_ = visible;
    panel_.Changed(*this);
  }
}

std::string Control::Caption() const {
  if (!window_) return caption_;
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window_, text.data(), int(text.size()))));
  if (description_.kind == ui::ControlKind::TMemo) {
    // CR LF line ends become LF.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (!(text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n'))
        text[kept++] = text[i];
    text.resize(kept);
  }
  return Utf8(text);
}

void Control::SetCaption(const std::string& caption) {
  if (window_) {
    const bool memo = description_.kind == ui::ControlKind::TMemo;
    if (!SetWindowTextW(window_, Wide(memo ? ToCrLf(caption) : caption).c_str()))
      Fail("无法设置控件 ", description_.name, " 的文字");
  } else if (caption_ != caption) {
    caption_ = caption;
    panel_.Changed(*this);
  }
}

void Control::Paint(HDC dc, Look look) const {
  WindowContext& context = panel_.context();
  if (style_) {
    PaintButton(dc, bounds(), *style_, look, caption_, context.fonts);
  } else {
    // A label: text in the window's font and colour, on a transparent background.
    COLORREF color = look == Look::Disabled ? GetSysColor(COLOR_GRAYTEXT)
                                            : ToColorRef(context.description.font.color);
    DrawTextLine(dc, bounds(), caption_, context.fonts.window(), color,
                 DT_LEFT | DT_TOP | DT_SINGLELINE);
  }
}

void Control::Command(WORD code) {
  if (description_.kind == ui::ControlKind::TBCButtonFocus && code == BN_CLICKED) Click();
}

void Control::Click() { panel_.context().events.Notify(description_.name, ui::Event::Click); }

void Control::DrawItem(const DRAWITEMSTRUCT& item) {
  if (description_.kind != ui::ControlKind::TBCButtonFocus) return;
  Look look = Look::Normal;
  if (item.itemState & ODS_DISABLED)
    look = Look::Disabled;
  else if (item.itemState & ODS_SELECTED)
    look = Look::Pressed;
  else if (hover_)
    look = Look::Hover;
  // Painted in the panel's back buffer over what lies below, then copied in one go.
  HDC canvas = panel_.Render();
  RECT area = bounds();
  PaintButton(canvas, area, *style_, look, Caption(), panel_.context().fonts);
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
    InflateRect(&area, -3, -3);
    DrawFocusRect(canvas, &area);
  }
  BitBlt(item.hDC, 0, 0, description_.width, description_.height, canvas, description_.left,
         description_.top, SRCCOPY);
}

LRESULT Control::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETCURSOR && ShowChosenCursor(panel_.context().application.cursor)) return TRUE;
  switch (description_.kind) {
    case ui::ControlKind::TBCButtonFocus:
      return ButtonMessage(window, message, wparam, lparam);
    case ui::ControlKind::TComboBox:
      // Typing goes to the edit field, or to the box itself when it has none; the list only
      // shows the chosen cursor.
      if (window == (field_ ? field_ : window_)) return Typing(window, message, wparam, lparam);
      break;
    case ui::ControlKind::TMemo:
      // Tabbing into the memo must not select the whole text, as it would in a dialog.
      if (message == WM_GETDLGCODE)
        return DefSubclassProc(window, message, wparam, lparam) & ~LRESULT(DLGC_HASSETSEL);
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

LRESULT Control::ButtonMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE:
      if (!hover_) {
        hover_ = true;
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
        TrackMouseEvent(&track);
        InvalidateRect(window, nullptr, FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      hover_ = false;
      InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_SHOWWINDOW:
      if (!wparam) hover_ = false;
      break;
    case WM_ERASEBKGND:
      return 1;  // WM_DRAWITEM paints every pixel
    case WM_LBUTTONDBLCLK:
      // A quick second press is another click, not a double-click notification.
      message = WM_LBUTTONDOWN;
      break;
    case WM_GETDLGCODE: {
      // Enter clicks the focused button, rather than going to the window as a dialog key.
      LRESULT code = DefSubclassProc(window, message, wparam, lparam);
      const MSG* key = reinterpret_cast<const MSG*>(lparam);
      if (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_KEYDOWN:
      if (wparam == VK_RETURN) {
        Click();
        return 0;
      }
      break;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

LRESULT Control::Typing(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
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

LRESULT Control::TypeKey(HWND window, UINT message, char32_t key, LPARAM lparam) {
  panel_.context().events.KeyPress(description_.name, key);
  if (key == U'\0') return 0;
  if (key < 0x10000) return DefSubclassProc(window, message, static_cast<WPARAM>(key), lparam);
  const char32_t offset = key - 0x10000;
  DefSubclassProc(window, message, 0xD800 + (offset >> 10), lparam);
  return DefSubclassProc(window, message, 0xDC00 + (offset & 0x3FF), lparam);
}

void Control::GiveUpFocus() {
  HWND focus = GetFocus();
  if (!focus || (focus != window_ && !IsChild(window_, focus))) return;
  HWND root = GetAncestor(window_, GA_ROOT);
  HWND next = GetNextDlgTabItem(root, window_, FALSE);
  SetFocus(next && next != window_ && !IsChild(window_, next) ? next : root);
}

Control::Hooks::~Hooks() {
  for (HWND window : windows_)
    if (window) RemoveWindowSubclass(window, &Procedure, kHookId);
}

void Control::Hooks::Add(HWND window, Control& control) {
  if (!SetWindowSubclass(window, &Procedure, kHookId, reinterpret_cast<DWORD_PTR>(&control)))
    Fail("无法接管控件的消息");
  for (HWND& slot : windows_)
    if (!slot) {
      slot = window;
      return;
    }
}

LRESULT CALLBACK Control::Hooks::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                           UINT_PTR, DWORD_PTR control) {
  auto* owner = reinterpret_cast<Control*>(control);
  if (message == WM_NCDESTROY) {
    // The window goes; the hook must be gone before it.
    RemoveWindowSubclass(window, &Procedure, kHookId);
    for (HWND& slot : owner->hooks_.windows_)
      if (slot == window) slot = nullptr;
    return DefSubclassProc(window, message, wparam, lparam);
  }
  return Deliver(*owner, window, message, wparam, lparam);
}

}  // namespace win32
