// The controls on a panel. The drawn ones, buttons (TBCButton) and labels (TLabel), are painted
// by their panel in creation order and get the mouse from it. The others are native child
// windows of the panel, above the drawn ones, hooked for what they do beyond the system's own:
// the focusable styled button (TBCButtonFocus, an owner-drawn button painted like the drawn
// ones over what lies below it; Space and Enter click it), the drop-down box (TComboBox) and
// the memo (TMemo). One class serves every kind: they differ in a few places, told apart by the
// kind, and share the toolkit's control operations.
#pragma once

#include <windows.h>

#include <string>

#include "ui/window_description.h"
#include "win32/toolkit/paint.h"
#include "win32/toolkit/window_procedure.h"

namespace win32 {

class Panel;

// Registers the common controls' classes, which draw the native controls (themed, when the
// program's manifest asks for their version 6). Without them the system's own buttons, edit
// fields and boxes still exist, unthemed.
void PrepareCommonControls();

class Control : public MessageTarget {
 public:
  // A drawn control, or the native window of a windowed one with id `id` on the panel, as
  // described; `style` is a button's. Throws what fails.
  Control(const ui::ControlDescription& description, Panel& panel, int id,
          const ui::ButtonStyle* style);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  ~Control();

  const ui::ControlDescription& description() const { return description_; }
  // The native window; null for a drawn control.
  HWND hwnd() const { return window_; }
  // In the panel's client coordinates.
  RECT bounds() const {
    return {description_.left, description_.top, description_.left + description_.width,
            description_.top + description_.height};
  }

  // Hiding or disabling a windowed control moves the keyboard focus on from it; a change to a
  // drawn one shows at once.
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);
  // A windowed control's caption is its window's text; the memo's has LF line ends outside
  // and CR LF inside.
  std::string Caption() const;
  void SetCaption(const std::string& caption);

  // A drawn control onto the panel's back buffer.
  void Paint(HDC dc, Look look) const;
  // A notification (WM_COMMAND code) the window sent to the panel.
  void Command(WORD code);
  // WM_DRAWITEM: the focusable button paints itself.
  void DrawItem(const DRAWITEMSTRUCT& item);

  // Messages of the hooked windows, after the chosen screen cursor has had its say.
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

  // The control created next on the same panel.
  Control* next() const { return next_; }

 private:
  friend class Panel;  // links its controls through next_
  // The windows of the control whose messages come to Handle first: its own, and the box's
  // edit field and list. Each is let go when it is destroyed, or else with the control.
  class Hooks {
   public:
    Hooks() = default;
    Hooks(const Hooks&) = delete;
    Hooks& operator=(const Hooks&) = delete;
    ~Hooks();
    // Throws if the window cannot be hooked.
    void Add(HWND window, Control& control);
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR id, DWORD_PTR control);

   private:
    HWND windows_[3] = {};
  };

  void Click();
  LRESULT ButtonMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // The typing side of the box's edit field (or of the box itself, when it has none): typed
  // characters go through WindowEvents::KeyPress first; nothing else edits the text in place
  // (paste, cut, delete, undo, composition are refused).
  LRESULT Typing(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT TypeKey(HWND window, UINT message, char32_t key, LPARAM lparam);
  // Before a windowed control is hidden or disabled.
  void GiveUpFocus();

  const ui::ControlDescription& description_;
  Panel& panel_;
  const ui::ButtonStyle* style_;
  // A drawn control's state; a windowed one keeps it in its window.
  bool enabled_;
  bool visible_;
  std::string caption_;

  HWND window_ = nullptr;
  HWND field_ = nullptr;  // the edit field of an editable box
  bool hover_ = false;    // the pointer is on the focusable button
  wchar_t pending_high_surrogate_ = 0;
  Control* next_ = nullptr;
  // Last: hooked once all that Handle reads is in place, and let go first.
  Hooks hooks_;
};

}  // namespace win32
