// The application's window as its description builds it: a top-level window with the
// described caption, frame and client size at the designed place, its panels and their
// controls in creation order, and its timers. Owns every control.
#pragma once

#include <windows.h>

#include <memory>
#include <string_view>
#include <vector>

#include "ui/toolkit.h"
#include "ui/window_description.h"
#include "win32/toolkit/fonts.h"
#include "win32/toolkit/panel.h"
#include "win32/toolkit/window_context.h"
#include "win32/toolkit/window_handle.h"
#include "win32/toolkit/window_procedure.h"

namespace win32 {

class MainWindow final : public ui::NativeWindow, private MessageTarget {
 public:
  // Window classes registered with OwnedWindowProcedure, for the window and its panels.
  struct Classes {
    const wchar_t* window;
    const wchar_t* panel;
  };

  // Builds the window hidden, with every control; throws what fails. The description is the
  // form's, which outlives its window.
  MainWindow(const ui::WindowDescription& description, ui::WindowEvents& events,
             Application& application, Classes classes);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow() override;

  ui::TComponent* Find(std::string_view name) override;

  HWND hwnd() const { return window_.get(); }
  // Once the form knows the window: the timers described as running start (the first tick one
  // interval later), and the window shows with the keyboard focus on the first control of the
  // tab order.
  void Open();

 private:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  void Build(const wchar_t* panel_class);
  Panel& PanelOf(const ui::ControlDescription& control);
  const ui::ButtonStyle& ButtonStyleOf(const ui::ControlDescription& control) const;
  const ui::PanelStyle& PanelStyleOf(const ui::ControlDescription& control) const;
  void RestoreFocus();

  const ui::WindowDescription& description_;
  ui::WindowEvents& events_;
  Application& application_;
  FontSet fonts_;
  WindowContext context_;
  // The looks of a control that names no style.
  static constexpr ui::ButtonStyle unstyled_button_{};
  static constexpr ui::PanelStyle unstyled_panel_{};

  // The component of each described control, at the control's index; a handful: found by
  // looking through them.
  std::vector<std::unique_ptr<ui::TComponent>> components_;
  HWND focus_ = nullptr;  // the control that had the focus when the window was deactivated

  // Last, so destroyed first: the windows go while every control they call on still exists.
  UniqueWindow window_;
};

}  // namespace win32
