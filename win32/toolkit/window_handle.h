// The owner of a top-level window.
#pragma once

#include <windows.h>

#include <utility>

namespace win32 {

// A top-level window, destroyed with its owner unless the window went first; its child windows
// go with it.
class UniqueWindow {
 public:
  UniqueWindow() = default;
  UniqueWindow(const UniqueWindow&) = delete;
  UniqueWindow& operator=(const UniqueWindow&) = delete;
  ~UniqueWindow() { reset(); }

  HWND get() const { return window_; }
  void reset(HWND window = nullptr) {
    if (HWND old = std::exchange(window_, window)) DestroyWindow(old);
  }
  // The window was destroyed by other means: nothing is left to destroy.
  void release() { window_ = nullptr; }

 private:
  HWND window_ = nullptr;
};

}  // namespace win32
