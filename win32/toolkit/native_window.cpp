/*
 * Builds the application's top-level window from its description and routes its messages to the
 * form's events. The constructor turns the wanted client size into a frame size, creates the
 * window with this object as its message target, and then lets Build create each described control
 * into components_ at the control's own index. Panels are made on the window; the other visible
 * controls are made on their parent panel, so that panel must come earlier in the description.
 * Open then starts the timers and shows the window. Handle ties WM_TIMER ids, focus, tabbing and
 * accessibility back to those same indices.
 */
#include "win32/toolkit/native_window.h"

#include "base/failure.h"
#include "win32/system/fail.h"
#include "win32/system/text.h"
#include "win32/toolkit/button.h"
#include "win32/toolkit/combo_box.h"
#include "win32/toolkit/cursor.h"
#include "win32/toolkit/focus.h"
#include "win32/toolkit/focus_button.h"
#include "win32/toolkit/label.h"
#include "win32/toolkit/memo.h"
#include "win32/toolkit/progress_bar.h"
#include "win32/toolkit/timer.h"

namespace win32 {
namespace {

// Child window ids start above the dialog keys' IDOK and IDCANCEL.
constexpr int kFirstControlId = 100;

// A borderless window returns at once as a popup, so its system menu and box flags are ignored;
// Single adds a caption only, and Sizeable adds a resizing frame too.
DWORD WindowStyle(const ui::WindowDescription& window) {
  DWORD style = WS_CLIPCHILDREN;
  switch (window.border) {
    case ui::BorderStyle::None:
      return style | WS_POPUP;
    case ui::BorderStyle::Single:
      style |= WS_CAPTION;  // a single fixed frame, not resizable
      break;
    case ui::BorderStyle::Sizeable:
      style |= WS_CAPTION | WS_THICKFRAME;
      break;
  }
  if (window.system_menu) {
    style |= WS_SYSMENU;
    if (window.minimize_box) style |= WS_MINIMIZEBOX;
    if (window.maximize_box) style |= WS_MAXIMIZEBOX;
  }
  return style;
}

// The control, added to its panel, as the component the window owns.
template <class Made>
std::unique_ptr<ui::TComponent> OnPanel(Panel& panel, std::unique_ptr<Made> made) {
  panel.Add(*made);
  return made;
}

}  // namespace

MainWindow::MainWindow(const ui::WindowDescription& description, ui::WindowEvents& events,
                       Application& application, Classes classes)
    : description_(description),
      events_(events),
      application_(application),
      fonts_(description_.font),
      context_{description_, events_, fonts_, application_},
      components_(description_.controls.size()) {
  // The same style, no menu and ex-style 0 must go both to AdjustWindowRectEx and to
  // CreateWindowExW, or the client area will not come out at client_width by client_height.
  const DWORD style = WindowStyle(description_);
  RECT frame{0, 0, description_.client_width, description_.client_height};
  if (!AdjustWindowRectEx(&frame, style, FALSE, 0))
    Fail("无法计算窗口 ", description_.class_name, " 的大小");
  // The creation parameter is cast to the MessageTarget base so that the pointer carries that
  // base's address, not MainWindow's.
  HWND window = CreateWindowExW(0, classes.window, Wide(description_.caption).c_str(), style,
                                description_.left, description_.top, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), static_cast<MessageTarget*>(this));
  if (!window) Fail("无法创建窗口 ", description_.class_name);
  window_.reset(window);
  // Only the first window made becomes the application's main window; WM_NCDESTROY clears it
  // again.
  if (!application_.main_window) application_.main_window = window;
  // What fails here leaves the window to window_, destroyed before the controls it calls on.
  Build(classes.panel);
}

MainWindow::~MainWindow() = default;

// Also returns null for a matching control whose component is not yet built, which Build relies on
// while it makes that control.
ui::TComponent* MainWindow::Find(std::string_view name) {
  const std::vector<ui::ControlDescription>& controls = description_.controls;
  for (std::size_t index = 0; index < controls.size(); ++index)
    if (controls[index].name == name) return components_[index].get();
  return nullptr;
}

void MainWindow::Build(const wchar_t* panel_class) {
  const std::vector<ui::ControlDescription>& controls = description_.controls;
  for (std::size_t index = 0; index < controls.size(); ++index) {
    const ui::ControlDescription& control = controls[index];
    const ui::ControlKind kind = control.kind;
    // Ids run from kFirstControlId + 1: the control at index 0 gets 101, at index 4 gets 105.
    const int id = kFirstControlId + 1 + static_cast<int>(index);
    const ui::PanelStyle* panel_style = nullptr;
    Panel* panel = nullptr;
    const ui::ButtonStyle* button_style = nullptr;
    // The panel and style lookups come before anything is made, so a bad parent or style name
    // fails before a half-built control exists.
    if (kind == ui::ControlKind::TBCPanel) {
      panel_style = &PanelStyleOf(control);
    } else if (kind != ui::ControlKind::TTimer) {
      panel = &PanelOf(control);
      if (kind == ui::ControlKind::TBCButton || kind == ui::ControlKind::TBCButtonFocus ||
          kind == ui::ControlKind::TProgressBar)
        button_style = &ButtonStyleOf(control);
    }
    // The current slot is still empty here, so this is non-null only when an earlier, already
    // built control has the same name.
    if (Find(control.name)) Fail("窗口中有两个控件叫 ", control.name);

    std::unique_ptr<ui::TComponent>& component = components_[index];
    switch (kind) {
      case ui::ControlKind::TBCPanel:
        component =
            std::make_unique<Panel>(control, *panel_style, context_, hwnd(), id, panel_class);
        break;
      case ui::ControlKind::TTimer:
        // A timer's id is its control's index from 1: WM_TIMER finds it there.
        component = std::make_unique<Timer>(control, hwnd(), index + 1);
        break;
      case ui::ControlKind::TBCButton:
        component = OnPanel(*panel, std::make_unique<Button>(control, *panel, *button_style));
        break;
      case ui::ControlKind::TBCButtonFocus:
        component =
            OnPanel(*panel, std::make_unique<FocusButton>(control, *panel, id, *button_style));
        break;
      case ui::ControlKind::TLabel:
        component = OnPanel(*panel, std::make_unique<Label>(control, *panel));
        break;
      case ui::ControlKind::TComboBox:
        component = OnPanel(*panel, std::make_unique<ComboBox>(control, *panel, id));
        break;
      case ui::ControlKind::TMemo:
        component = OnPanel(*panel, std::make_unique<Memo>(control, *panel, id));
        break;
      case ui::ControlKind::TProgressBar:
        component =
            OnPanel(*panel, std::make_unique<ProgressBar>(control, *panel, *button_style, id));
        break;
    }
  }
  // Tab order is arranged only after every control has been added to its panel.
  for (std::size_t index = 0; index < controls.size(); ++index)
    if (controls[index].kind == ui::ControlKind::TBCPanel)
      static_cast<Panel&>(*components_[index]).ArrangeTabOrder();
}

// Only panels already built can match, so a control naming a later panel, or none, fails here.
Panel& MainWindow::PanelOf(const ui::ControlDescription& control) {
  const std::vector<ui::ControlDescription>& controls = description_.controls;
  for (std::size_t index = 0; index < controls.size(); ++index)
    if (controls[index].kind == ui::ControlKind::TBCPanel && components_[index] &&
        controls[index].name == control.parent)
      return static_cast<Panel&>(*components_[index]);
  Fail("控件 ", control.name, " 不在一个已建好的面板上");
}

const ui::ButtonStyle& MainWindow::ButtonStyleOf(const ui::ControlDescription& control) const {
  // A control with no style name gets the default-constructed style rather than a lookup.
  if (control.style.empty()) return unstyled_button_;
  const ui::ButtonStyle* found = description_.FindButtonStyle(control.style);
  if (!found) Fail("控件 " + control.name + " 的按钮样式 ", control.style, " 不存在");
  return *found;
}

const ui::PanelStyle& MainWindow::PanelStyleOf(const ui::ControlDescription& control) const {
  if (control.style.empty()) return unstyled_panel_;
  const ui::PanelStyle* found = description_.FindPanelStyle(control.style);
  if (!found) Fail("控件 " + control.name + " 的面板样式 ", control.style, " 不存在");
  return *found;
}

void MainWindow::Open() {
  const std::vector<ui::ControlDescription>& controls = description_.controls;
  for (std::size_t index = 0; index < controls.size(); ++index)
    if (controls[index].kind == ui::ControlKind::TTimer)
      static_cast<Timer&>(*components_[index]).Start();
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  UpdateWindow(hwnd());
  // Focus is set only when the window became active and the focus is not already on one of its
  // children.
  if (GetActiveWindow() == hwnd() && !IsChild(hwnd(), GetFocus())) RestoreFocus();
}

void MainWindow::RestoreFocus() {
  // The saved control may since have been destroyed, moved, hidden or disabled; any of these falls
  // back to the first control.
  if (focus_ && IsWindow(focus_) && IsChild(hwnd(), focus_) && IsWindowVisible(focus_) &&
      IsWindowEnabled(focus_))
    SetFocus(focus_);
  else
    FocusFirstControl(hwnd());
}

LRESULT MainWindow::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // When CloseQuery refuses, returning 0 skips DefWindowProcW, which would destroy the window.
    case WM_CLOSE:
      if (events_.CloseQuery()) {
        DestroyWindow(window);
        PostQuitMessage(0);
      }
      return 0;
    case WM_TIMER: {
      // A wparam of 0 wraps to the largest size_t, fails the bounds check and goes to
      // DefWindowProcW like any id that is not a timer's.
      const std::size_t index = wparam - 1;
      const std::vector<ui::ControlDescription>& controls = description_.controls;
      if (index < controls.size() && controls[index].kind == ui::ControlKind::TTimer) {
        // A tick already queued when the timer was stopped is not delivered.
        if (static_cast<Timer&>(*components_[index]).Enabled())
          events_.Notify(controls[index].name, ui::Event::Timer);
        return 0;
      }
      break;
    }
    case WM_SETCURSOR:
      if (ShowChosenCursor(application_.cursor)) return TRUE;
      break;
    // Only the first built panel gets the key, told whether wparam was zero; with no panel the key
    // does nothing.
    case kTabKey:
      for (std::size_t index = 0; index < components_.size(); ++index)
        if (description_.controls[index].kind == ui::ControlKind::TBCPanel && components_[index])
          return static_cast<Panel&>(*components_[index]).Tab(wparam == 0);
      return 0;
    // The first panel giving a non-zero answer wins; otherwise the default handling answers.
    case WM_GETOBJECT:
      // The panel fills the client area: its object is the window's client object.
      for (std::size_t index = 0; index < components_.size(); ++index)
        if (description_.controls[index].kind == ui::ControlKind::TBCPanel && components_[index])
          if (LRESULT answer =
                  AnswerGetObject(static_cast<Panel&>(*components_[index]), wparam, lparam))
            return answer;
      break;
    case WM_ACTIVATE:
      // As a dialog box does: the focus leaves with the window and comes back with it.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) focus_ = focus;
      } else if (!HIWORD(wparam)) {
        RestoreFocus();
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_NEXTDLGCTL:
      MoveFocus(window, wparam, lparam);
      return 0;
    case WM_COMMAND:
      // Enter and Escape come as IDOK and IDCANCEL when no focused control takes them: Enter
      // presses the form's default button, Escape does nothing.
      if (LOWORD(wparam) == IDOK && !lparam) events_.DefaultAction();
      return 0;
    case WM_QUERYENDSESSION:
      return events_.SessionMayEnd() ? TRUE : FALSE;
    case WM_ENDSESSION:
      // The system may end the program at any moment once this returns; ending it here keeps
      // an installation from going on in a folder already given back.
      if (wparam) {
        events_.SessionEnds();
        // Returning would let the message loop run on; the process ends right after the form has
        // been told.
        ExitProcess(0);
      }
      return 0;
    case WM_NCDESTROY:
      // Cleared only if this window is the main one, so a second window cannot wipe the first's
      // entry.
      if (application_.main_window == window) application_.main_window = nullptr;
      // The handle is released rather than reset, since the window is already being destroyed and
      // must not be destroyed twice.
      window_.release();  // gone with its controls' windows
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace win32
