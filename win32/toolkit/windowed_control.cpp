/*
 * Implements controls that are native child windows of their panel. CreateWindowOf builds the
 * window from the description's state, gives it the panel's font and hooks it. Each hook carries
 * the control's address, so Hooks::Procedure sends the window's messages through Deliver to
 * Handle, which settles the cursor and accessibility queries before passing the rest to the kind's
 * Message. Hiding or disabling first moves the keyboard focus off the control, and its state is
 * read back from the window itself.
 */
#include "win32/toolkit/windowed_control.h"

#include <commctrl.h>

#include "win32/system/fail.h"
#include "win32/system/text.h"
#include "win32/toolkit/cursor.h"

namespace win32 {
namespace {

// The same id is used to add, remove and forward the hook, so RemoveWindowSubclass removes only
// the hook that Add set.
constexpr UINT_PTR kHookId = 1;

}  // namespace

WindowedControl::WindowedControl(const ui::ControlDescription& description, ControlHost& panel)
    : Control(description, panel) {}

WindowedControl::~WindowedControl() = default;

void WindowedControl::CreateWindowOf(const wchar_t* window_class, DWORD style, DWORD ex_style,
                                     int height, int id) {
  // A hidden, disabled control with a tab stop gets
  // WS_CHILD|WS_CLIPSIBLINGS|WS_DISABLED|WS_TABSTOP on top of the caller's bits.
  style |= WS_CHILD | WS_CLIPSIBLINGS | (description_.visible ? WS_VISIBLE : 0) |
           (description_.enabled ? 0 : WS_DISABLED) | (description_.tab_stop ? WS_TABSTOP : 0);
  // The id is passed as the menu handle, which makes it the control id the panel sees in
  // WM_COMMAND.
  window_ = CreateWindowExW(ex_style, window_class, L"", style, description_.left, description_.top,
                            description_.width, height, panel_.hwnd(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
  if (!window_) Fail("无法创建控件 ", description_.name);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(panel_.context().fonts.window()),
               FALSE);
  // Messages sent during creation reach only the class's own procedure, because the hook is added
  // after CreateWindowExW returns.
  Hook(window_);
}

bool WindowedControl::Enabled() const { return IsWindowEnabled(window_) != FALSE; }

void WindowedControl::SetEnabled(bool enabled) {
  if (!enabled) GiveUpFocus();
  EnableWindow(window_, enabled);
}

bool WindowedControl::Visible() const {
  return (GetWindowLongW(window_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void WindowedControl::SetVisible(bool visible) {
  if (!visible) GiveUpFocus();
  // Hiding invalidates the panel below, which repaints what the control covered.
  ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
}

std::string WindowedControl::Caption() const {
  // One extra character makes room for the terminator. For "OK" the buffer holds 3, GetWindowTextW
  // copies 2, and the string is resized to 2.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window_, text.data(), int(text.size()))));
  return Utf8(text);
}

void WindowedControl::SetCaption(const std::string& caption) {
  if (!SetWindowTextW(window_, Wide(caption).c_str()))
    Fail("无法设置控件 ", description_.name, " 的文字");
}

LRESULT WindowedControl::Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefSubclassProc(window, message, wparam, lparam);
}

bool WindowedControl::Focused() const {
  HWND focus = GetFocus();
  // IsChild counts focus inside a part window, such as a box's edit field.
  return focus && (focus == window_ || IsChild(window_, focus));
}

LRESULT WindowedControl::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETCURSOR && ShowChosenCursor(panel_.context().application.cursor)) return TRUE;
  // The control's own object, so that a reader finds its role and value, not the system's
  // guess from the window's class.
  if (message == WM_GETOBJECT && window == window_)
    if (LRESULT answer = AnswerGetObject(*this, wparam, lparam)) return answer;
  return Message(window, message, wparam, lparam);
}

void WindowedControl::GiveUpFocus() {
  HWND focus = GetFocus();
  if (!focus || (focus != window_ && !IsChild(window_, focus))) return;
  HWND root = GetAncestor(window_, GA_ROOT);
  HWND next = GetNextDlgTabItem(root, window_, FALSE);
  // Falls back to the top-level window when no other tab item exists, or when the search comes
  // back into this control.
  SetFocus(next && next != window_ && !IsChild(window_, next) ? next : root);
}

WindowedControl::Hooks::~Hooks() {
  for (HWND window : windows_)
    if (window) RemoveWindowSubclass(window, &Procedure, kHookId);
}

void WindowedControl::Hooks::Add(HWND window, WindowedControl& control) {
  if (!SetWindowSubclass(window, &Procedure, kHookId, reinterpret_cast<DWORD_PTR>(&control)))
    Fail("无法接管控件的消息");
  for (HWND& slot : windows_)
    if (!slot) {
      slot = window;
      return;
    }
}

LRESULT CALLBACK WindowedControl::Hooks::Procedure(HWND window, UINT message, WPARAM wparam,
                                                   LPARAM lparam, UINT_PTR, DWORD_PTR control) {
  auto* owner = reinterpret_cast<WindowedControl*>(control);
  if (message == WM_NCDESTROY) {
    // The window goes; the hook must be gone before it.
    RemoveWindowSubclass(window, &Procedure, kHookId);
    // Clears the slot so that the destructor does not try to unhook a destroyed window.
    for (HWND& slot : owner->hooks_.windows_)
      if (slot == window) slot = nullptr;
    return DefSubclassProc(window, message, wparam, lparam);
  }
  return Deliver(*owner, window, message, wparam, lparam);
}

}  // namespace win32
