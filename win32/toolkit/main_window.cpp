/*
 * Creates the top-level window from its description, sized so that its client area has the
 * described size. It then builds each described control, in list order, into the slot of
 * components_ at the same index. Control ids, timer ids and lookups by name all rest on that
 * index. Panels must be listed before their controls, and timers belong to the window itself. The
 * window procedure asks CloseQuery before closing, delivers timer ticks, shows the chosen cursor
 * and keeps the focus across activation as a dialog box does.
 */
#include "win32/toolkit/main_window.h"

#include "install/failure.h"
#include "win32/fail.h"
#include "win32/text.h"
#include "win32/toolkit/control.h"
#include "win32/toolkit/cursor.h"
#include "win32/toolkit/focus.h"
#include "win32/toolkit/timer.h"

namespace win32 {
namespace {

// Child window ids start above the dialog keys' IDOK and IDCANCEL.
constexpr int kFirstControlId = 100;

// Gives the frame style for the described border; WS_CLIPCHILDREN keeps the window's own painting
// off its child windows.
DWORD WindowStyle(const ui::WindowDescription& window) {
  DWORD style = WS_CLIPCHILDREN;
  switch (window.border) {
    case ui::BorderStyle::None:
      // A borderless window returns here, before the menu bits, so it never gets a system menu or
      // minimize and maximize boxes.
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

// A control or panel as the toolkit kind its description names: the kind's operations are
// those of its implementation, one for every kind of control and one for the panel.
template <class Kind, class Implementation>
class Shell final : public Kind, public Implementation {
 public:
  using Implementation::Implementation;

  bool Enabled() const override { return Implementation::Enabled(); }
  void SetEnabled(bool enabled) override { Implementation::SetEnabled(enabled); }
  bool Visible() const override { return Implementation::Visible(); }
  void SetVisible(bool visible) override { Implementation::SetVisible(visible); }
  std::string Caption() const override { return Implementation::Caption(); }
  void SetCaption(const std::string& caption) override { Implementation::SetCaption(caption); }
  // The drop-down box's text is its caption. Only TComboBox has a Text to override; for the
  // other kinds this is never used, and so never made.
  std::string Text() const { return Implementation::Caption(); }
};

using PanelComponent = Shell<ui::TBCPanel, Panel>;

// Makes the control as its kind, owned by `owner`.
template <class Kind>
Control& Make(std::unique_ptr<ui::TComponent>& owner, const ui::ControlDescription& control,
              Panel& panel, int id, const ui::ButtonStyle* style) {
  // One object is both the toolkit kind that `owner` keeps and the Control the panel is handed.
  // Moving the unique_ptr leaves the object in place, so the returned reference stays valid.
  auto made = std::make_unique<Shell<Kind, Control>>(control, panel, id, style);
  Control& implementation = *made;
  owner = std::move(made);
  return implementation;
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
  const DWORD style = WindowStyle(description_);
  // The described size is the client area. AdjustWindowRectEx grows the rectangle by the caption
  // and frame the style adds, which gives the outer size passed to CreateWindowExW.
  RECT frame{0, 0, description_.client_width, description_.client_height};
  if (!AdjustWindowRectEx(&frame, style, FALSE, 0))
    Fail("无法计算窗口 ", description_.class_name, " 的大小");
  HWND window = CreateWindowExW(0, classes.window, Wide(description_.caption).c_str(), style,
                                description_.left, description_.top, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), static_cast<MessageTarget*>(this));
  if (!window) Fail("无法创建窗口 ", description_.class_name);
  window_.reset(window);
  // The first main window made is the application's; a later one leaves it unchanged, and
  // WM_NCDESTROY clears it only for that same window.
  if (!application_.main_window) application_.main_window = window;
  // What fails here leaves the window to window_, destroyed before the controls it calls on.
  Build(classes.panel);
}

MainWindow::~MainWindow() = default;

// Searches the descriptions by name and returns the component at the first match. A slot not yet
// built is empty, so a control found before it is built gives nullptr.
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
    // Ids run from kFirstControlId + 1 by list index: the first control gets 101 and the fifth
    // gets 105.
    const int id = kFirstControlId + 1 + static_cast<int>(index);
    const ui::PanelStyle* panel_style = nullptr;
    Panel* panel = nullptr;
    const ui::ButtonStyle* button_style = nullptr;
    // A panel needs only its style. Every other kind except a timer needs a panel listed and built
    // before it, and the two button kinds also need a button style.
    if (kind == ui::ControlKind::TBCPanel) {
      panel_style = &PanelStyleOf(control);
    } else if (kind != ui::ControlKind::TTimer) {
      panel = &PanelOf(control);
      if (kind == ui::ControlKind::TBCButton || kind == ui::ControlKind::TBCButtonFocus)
        button_style = &ButtonStyleOf(control);
    }
    // Only earlier controls' slots are filled, so a hit here means an earlier control already has
    // this name; the current slot is still empty.
    if (Find(control.name)) Fail("窗口中有两个控件叫 ", control.name);

    std::unique_ptr<ui::TComponent>& component = components_[index];
    switch (kind) {
      case ui::ControlKind::TBCPanel:
        component = std::make_unique<PanelComponent>(control, *panel_style, context_, hwnd(), id,
                                                     panel_class);
        break;
      case ui::ControlKind::TTimer:
        // A timer's id is its control's index from 1: WM_TIMER finds it there.
        component = std::make_unique<Timer>(control, hwnd(), index + 1);
        break;
      case ui::ControlKind::TBCButton:
        panel->Add(Make<ui::TBCButton>(component, control, *panel, id, button_style));
        break;
      case ui::ControlKind::TBCButtonFocus:
        panel->Add(Make<ui::TBCButtonFocus>(component, control, *panel, id, button_style));
        break;
      case ui::ControlKind::TLabel:
        panel->Add(Make<ui::TLabel>(component, control, *panel, id, button_style));
        break;
      case ui::ControlKind::TComboBox:
        panel->Add(Make<ui::TComboBox>(component, control, *panel, id, button_style));
        break;
      case ui::ControlKind::TMemo:
        panel->Add(Make<ui::TMemo>(component, control, *panel, id, button_style));
        break;
    }
  }
  // Tab order is arranged only after every control exists, because a panel's controls come after
  // it in the list.
  for (std::size_t index = 0; index < controls.size(); ++index)
    if (controls[index].kind == ui::ControlKind::TBCPanel)
      static_cast<PanelComponent&>(*components_[index]).ArrangeTabOrder();
}

// The parent is found by name among panels already built. A panel listed after its control still
// has an empty slot, so that control fails here.
Panel& MainWindow::PanelOf(const ui::ControlDescription& control) {
  const std::vector<ui::ControlDescription>& controls = description_.controls;
  for (std::size_t index = 0; index < controls.size(); ++index)
    if (controls[index].kind == ui::ControlKind::TBCPanel && components_[index] &&
        controls[index].name == control.parent)
      return static_cast<PanelComponent&>(*components_[index]);
  Fail("控件 ", control.name, " 不在一个已建好的面板上");
}

const ui::ButtonStyle& MainWindow::ButtonStyleOf(const ui::ControlDescription& control) const {
  // An empty style name takes unstyled_button_; a named style must exist in the description, or
  // building stops with a failure.
  if (control.style.empty()) return unstyled_button_;
  const ui::ButtonStyle* found = description_.FindButtonStyle(control.style);
  if (!found)
    throw install::Failure("控件 " + control.name + " 的按钮样式 " + control.style + " 不存在");
  return *found;
}

const ui::PanelStyle& MainWindow::PanelStyleOf(const ui::ControlDescription& control) const {
  if (control.style.empty()) return unstyled_panel_;
  const ui::PanelStyle* found = description_.FindPanelStyle(control.style);
  if (!found)
    throw install::Failure("控件 " + control.name + " 的面板样式 " + control.style + " 不存在");
  return *found;
}

void MainWindow::Open() {
  const std::vector<ui::ControlDescription>& controls = description_.controls;
  for (std::size_t index = 0; index < controls.size(); ++index)
    if (controls[index].kind == ui::ControlKind::TTimer)
      static_cast<Timer&>(*components_[index]).Start();
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  UpdateWindow(hwnd());
  // Focus is placed only when this window has become active and the focus is not already on one of
  // its children.
  if (GetActiveWindow() == hwnd() && !IsChild(hwnd(), GetFocus())) RestoreFocus();
}

void MainWindow::RestoreFocus() {
  // The saved control must still be a visible, enabled child of this window; otherwise the first
  // tab stop, or the window itself, gets the focus.
  if (focus_ && IsWindow(focus_) && IsChild(hwnd(), focus_) && IsWindowVisible(focus_) &&
      IsWindowEnabled(focus_))
    SetFocus(focus_);
  else
    FocusFirstControl(hwnd());
}

LRESULT MainWindow::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      // When CloseQuery refuses, the window stays open and the message is still answered.
      if (events_.CloseQuery()) {
        DestroyWindow(window);
        PostQuitMessage(0);
      }
      return 0;
    case WM_TIMER: {
      // With wparam 0 the subtraction wraps to the largest size_t, which fails the bound check
      // below.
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
      // Enter and Escape come as IDOK and IDCANCEL: the window has no default buttons.
      return 0;
    case WM_NCDESTROY:
      if (application_.main_window == window) application_.main_window = nullptr;
      // window_ lets go without destroying: the window is already being destroyed, and its child
      // windows with it.
      window_.release();  // gone with its controls' windows
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace win32
