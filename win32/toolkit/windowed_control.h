// A control that is a native child window of its panel, hooked (SetWindowSubclass) so that its
// messages, and those of the windows it is made of, come to its class first. The window keeps
// the control's state.
#pragma once

#include <windows.h>

#include <string>

#include "ui/window_description.h"
#include "win32/toolkit/control.h"
#include "win32/toolkit/window_procedure.h"

namespace win32 {

class WindowedControl : public Control, private MessageTarget {
 public:
  HWND hwnd() const { return window_; }

  // Hiding or disabling the control moves the keyboard focus on from it.
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);
  // The window's text.
  std::string Caption() const;
  void SetCaption(const std::string& caption);

  bool Shown() const override { return Visible(); }
  bool Usable() const override { return Enabled(); }
  bool Focused() const override;
  std::string Text() const override { return Caption(); }
  bool TakesFocus() const override { return true; }

  // A notification (WM_COMMAND code) the window sent to the panel.
  virtual void Command(WORD) {}
  // WM_DRAWITEM, which the panel passes on; true if the control paints itself.
  virtual bool DrawItem(const DRAWITEMSTRUCT&) { return false; }

 protected:
  WindowedControl(const ui::ControlDescription& description, ControlHost& panel);
  ~WindowedControl();

  // Makes the window of the class, with the described state and font and the style bits given
  // beyond those every control has, `height` tall (a drop-down box's reaches its open list),
  // with id `id` on the panel, and hooks it. Called by the kind's constructor, so that the
  // messages come to the kind's Message from the first. Throws what fails.
  void CreateWindowOf(const wchar_t* window_class, DWORD style, DWORD ex_style, int height, int id);
  // Another window of the control (a box's edit field or list) whose messages come to Message.
  void Hook(HWND window) { hooks_.Add(window, *this); }
  // A message of one of the control's windows, after the chosen screen cursor has had its say;
  // the system's own handling unless the kind does something else.
  virtual LRESULT Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  // The hooked windows. Each is let go when it is destroyed, or else with the control.
  class Hooks {
   public:
    Hooks() = default;
    Hooks(const Hooks&) = delete;
    Hooks& operator=(const Hooks&) = delete;
    ~Hooks();
    // Throws if the window cannot be hooked.
    void Add(HWND window, WindowedControl& control);
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR id, DWORD_PTR control);

   private:
    HWND windows_[3] = {};
  };

  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) final;
  // Before the control is hidden or disabled.
  void GiveUpFocus();

  HWND window_ = nullptr;
  Hooks hooks_;
};

// A windowed control as the toolkit kind its description names.
template <class Kind>
class Windowed : public Kind, public WindowedControl {
 public:
  bool Enabled() const override { return WindowedControl::Enabled(); }
  void SetEnabled(bool enabled) override { WindowedControl::SetEnabled(enabled); }
  bool Visible() const override { return WindowedControl::Visible(); }
  void SetVisible(bool visible) override { WindowedControl::SetVisible(visible); }
  std::string Caption() const override { return WindowedControl::Caption(); }
  void SetCaption(const std::string& caption) override { WindowedControl::SetCaption(caption); }

 protected:
  using WindowedControl::WindowedControl;
};

}  // namespace win32
