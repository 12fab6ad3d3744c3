// The one way messages come into our code from the system, for our own window classes and for
// the native controls we hook: no exception may leave a window procedure into the system.
#pragma once

#include <windows.h>

namespace win32 {

// Who handles the messages of a window: our window, our panel, or a control that hooks a
// native window. Handle answers a message, or passes it on to the window's own handling.
class MessageTarget {
 public:
  virtual LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;

 protected:
  ~MessageTarget() = default;
};

// target.Handle(...); what it throws is told to the user in a message box owned by the
// window's top-level window, and 0 is returned instead.
LRESULT Deliver(MessageTarget& target, HWND window, UINT message, WPARAM wparam,
                LPARAM lparam) noexcept;

// The procedure of our window classes: each window belongs to the MessageTarget passed as the
// creation parameter of CreateWindowExW, which gets every message from WM_NCCREATE to
// WM_NCDESTROY.
LRESULT CALLBACK OwnedWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace win32
