// What a screen reader finds in the window (Microsoft Active Accessibility): one COM object per
// control and one for the panel that holds them, each asking its control for the facts when
// asked. The window answers WM_GETOBJECT with them, windowed controls included, so that every
// control shows with its own role and value, the same on every system.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

#include <cstddef>
#include <string>

namespace win32 {

// What a screen reader is told of one part of the window.
class AccessibleFacts {
 public:
  virtual std::string AccessibleName() const = 0;
  virtual long AccessibleRole() const = 0;
  // STATE_SYSTEM_* flags.
  virtual long AccessibleState() const = 0;
  // Screen coordinates.
  virtual RECT AccessibleBounds() const = 0;
  virtual std::string AccessibleValue() const { return {}; }
  // What the default action is called, and doing it later, once the reader's call has
  // returned (an Install click runs the whole installation); empty: none.
  virtual std::string DefaultAction() const { return {}; }
  virtual void DoDefaultAction() {}
  // The parts it holds, numbered from 1 as the reader numbers them.
  virtual std::size_t AccessibleChildren() const { return 0; }
  virtual AccessibleFacts* AccessibleChild(std::size_t) const { return nullptr; }
  // Where a point (screen coordinates) lies: the child's number, 0 for itself, -1 outside.
  virtual long AccessibleHit(POINT at) const;
  // The child with the keyboard focus: its number, 0 for itself, -1 none.
  virtual long AccessibleFocus() const { return -1; }
  // The object of the part that holds it; nullptr for the outermost, whose parent is the
  // system's object for the window.
  virtual AccessibleFacts* AccessibleParent() const { return nullptr; }
  // The window the part lies in, for the system's objects and for events.
  virtual HWND AccessibleWindow() const = 0;
  // The object a reader holds; made when first asked for, let go with the part.
  virtual IAccessible* AccessibleObject() = 0;

 protected:
  ~AccessibleFacts() = default;
};

class Accessible;

// The object a part hands out, made when first asked for. When the part goes, the object is
// cut from it: a reader that still holds it gets "disconnected" from then on.
class AccessibleHandle {
 public:
  AccessibleHandle() = default;
  AccessibleHandle(const AccessibleHandle&) = delete;
  AccessibleHandle& operator=(const AccessibleHandle&) = delete;
  ~AccessibleHandle();

  // Not counted for the caller: add a reference to keep it.
  IAccessible* Get(AccessibleFacts& facts);

 private:
  Accessible* object_ = nullptr;
};

// WM_GETOBJECT for OBJID_CLIENT: the part's object, as the system passes it to the reader;
// 0 (the system answers) for other objects or where the library for it is missing.
LRESULT AnswerGetObject(AccessibleFacts& facts, WPARAM wparam, LPARAM lparam);

// Tells readers that something of a part changed: EVENT_OBJECT_* for the child of that number
// (0: the window's own client object) in the window.
void NotifyChange(DWORD event, HWND window, long child);

// A button's default action, as readers say it.
inline constexpr char kPressAction[] = "按下";

// The share a bar shows, as readers say it: "0%" to "100%".
std::string PercentText(int position, int max);

}  // namespace win32
