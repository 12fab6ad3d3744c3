// What a control needs from the panel that holds it, so that the controls know the panel only
// through this: its window and context, a control's place among its parts, the focus and the
// painting of the drawn controls, and its place as their parent to a screen reader.
#pragma once

#include <windows.h>

#include "win32/toolkit/accessible.h"
#include "win32/toolkit/window_context.h"

namespace win32 {

class Control;
class DrawnControl;

class ControlHost : public AccessibleFacts {
 public:
  // The window the controls lie in, and what the window's parts share.
  virtual HWND hwnd() const = 0;
  virtual WindowContext& context() const = 0;
  // The control's number among the host's parts, as readers count them: from 1, in creation
  // order.
  virtual long NumberOf(const Control& control) const = 0;
  // The label that names the control: the nearest label to its left on its row, if any.
  virtual const Control* LabelOf(const Control& control) const = 0;

  // Whether the drawn control has the keyboard focus: the host has it, for the control.
  virtual bool HasFocus(const DrawnControl& control) const = 0;
  // The drawn control changed in a way that needs a repaint.
  virtual void Changed(const DrawnControl& control) = 0;
  // Clicks the drawn control once the current message has been handled.
  virtual void ClickLater(const DrawnControl& control) = 0;
  // The host's background and drawn controls, rendered into its back buffer, which is
  // returned: what a control that paints itself paints over.
  virtual HDC Render() = 0;

 protected:
  ~ControlHost() = default;
};

}  // namespace win32
