// The main window's taskbar button: the progress it shows, and the flash that calls the user
// back. The taskbar's interface came with Windows 7; where it is missing (an older system, Wine
// without it) the button shows nothing, and nothing fails.
#pragma once

#include <windows.h>

#include "ui/toolkit.h"

struct ITaskbarList3;

namespace win32 {

class Taskbar {
 public:
  // Joins the thread to a single-threaded COM apartment for as long as the taskbar lives; the
  // program runs one thread, and the shell's objects want such an apartment.
  Taskbar();
  Taskbar(const Taskbar&) = delete;
  Taskbar& operator=(const Taskbar&) = delete;
  ~Taskbar();

  // Busy shows the value last given, or work without a known end until one is given; the
  // error state shows it too.
  void Show(HWND window, ui::TaskbarState state);
  void ShowValue(HWND window, int done, int whole);
  // Flashes the window's button until the user brings it to the front, unless the window or
  // a box it owns is already in front.
  static void CallBack(HWND window);

 private:
  bool apartment_ = false;  // joined here, so left here
  bool looked_ = false;     // the taskbar's interface was asked for
  ITaskbarList3* list_ = nullptr;
  ui::TaskbarState state_ = ui::TaskbarState::None;
  int done_ = 0;
  int whole_ = 0;  // 0: no value given yet
};

}  // namespace win32
