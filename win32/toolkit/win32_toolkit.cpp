#include "win32/toolkit/win32_toolkit.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "win32/system/fail.h"
#include "win32/system/raw_resource.h"
#include "win32/system/text.h"
#include "win32/toolkit/cursor.h"
#include "win32/toolkit/focus.h"
#include "win32/toolkit/message_box.h"
#include "win32/toolkit/native_window.h"
#include "win32/toolkit/taskbar.h"
#include "win32/toolkit/window_procedure.h"

namespace win32 {
namespace {

// The window's class, then its panels'.
constexpr const wchar_t* kClassNames[] = {kMainWindowClass, L"InstallerPanel"};

HICON LoadIconOfSize(const std::wstring& name, int size_metric_x, int size_metric_y) {
  // Shared: the icon stays with the module and is never destroyed by us.
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name.c_str(), IMAGE_ICON,
                                       GetSystemMetrics(size_metric_x),
                                       GetSystemMetrics(size_metric_y), LR_SHARED));
}

// Registers the common controls' classes, which draw the native controls (themed, when the
// program's manifest asks for their version 6). Without them the system's own buttons, edit
// fields and boxes still exist, unthemed.
void PrepareCommonControls() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  // An older library refusing a class flag is no reason to stop.
  InitCommonControlsEx(&controls);
}

}  // namespace

struct Win32Toolkit::State {
  Taskbar taskbar;  // first, so that the COM apartment outlasts everything else
  Application application;
  HICON icon = nullptr;
  HICON small_icon = nullptr;
  int classes_registered = 0;  // of kClassNames, from the first; unregistered with the state
  bool terminated = false;

  ~State() {
    while (classes_registered > 0)
      UnregisterClassW(kClassNames[--classes_registered], GetModuleHandleW(nullptr));
  }

  void RegisterClasses() {
    for (; classes_registered < 2; ++classes_registered) {
      // No CS_DBLCLKS: a quick second press on a drawn button is a second click.
      WNDCLASSEXW window_class{};
      window_class.cbSize = sizeof(window_class);
      window_class.lpfnWndProc = &OwnedWindowProcedure;
      window_class.hInstance = GetModuleHandleW(nullptr);
      window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      window_class.lpszClassName = kClassNames[classes_registered];
      if (classes_registered == 0) {
        window_class.hIcon = icon;
        window_class.hIconSm = small_icon;
        window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      }
      if (!RegisterClassExW(&window_class)) Fail("无法注册窗口类");
    }
  }

  // Handles one message as the event loop does: dialog keys (Tab, Enter, Escape, arrows)
  // first, then the message itself.
  void Dispatch(MSG& message) {
    HWND main = application.main_window;
    if (main && message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
        (message.hwnd == main || IsChild(main, message.hwnd)) && GetKeyState(VK_CONTROL) >= 0 &&
        GetKeyState(VK_MENU) >= 0 && SendMessageW(main, kTabKey, GetKeyState(VK_SHIFT) < 0, 0))
      return;
    if (main && IsDialogMessageW(main, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
};

Win32Toolkit::Win32Toolkit() : state_(std::make_unique<State>()) {}

Win32Toolkit::~Win32Toolkit() = default;

void Win32Toolkit::Initialize(std::string_view icon_resource) {
  PrepareCommonControls();
  const std::wstring name = Wide(icon_resource);
  state_->icon = LoadIconOfSize(name, SM_CXICON, SM_CYICON);
  state_->small_icon = LoadIconOfSize(name, SM_CXSMICON, SM_CYSMICON);
  state_->RegisterClasses();
}

std::optional<std::string> Win32Toolkit::StoredText(std::string_view name) {
  std::optional<std::string_view> bytes = FindRawResource(nullptr, name);
  if (!bytes) return std::nullopt;
  return std::string(*bytes);
}

std::unique_ptr<ui::NativeWindow> Win32Toolkit::CreateMainWindow(
    const ui::WindowDescription& description, ui::WindowEvents& events) {
  state_->RegisterClasses();
  auto window = std::make_unique<MainWindow>(description, events, state_->application,
                                             MainWindow::Classes{kClassNames[0], kClassNames[1]});
  events.Created(*window);
  // Only now: no tick may come before the creation handler has run.
  window->Open();
  return window;
}

void Win32Toolkit::Run() {
  MSG message{};
  while (!state_->terminated) {
    BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) break;  // WM_QUIT
    if (got == -1) Fail("消息循环出错");
    state_->Dispatch(message);
  }
}

void Win32Toolkit::Terminate() {
  state_->terminated = true;
  PostQuitMessage(0);
}

void Win32Toolkit::ProcessMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the event loop, which ends on it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    state_->Dispatch(message);
  }
}

void Win32Toolkit::SetScreenCursor(ui::Cursor cursor) {
  state_->application.cursor = cursor;
  RefreshCursor(cursor);
}

void Win32Toolkit::ShowMessage(const std::string& text) {
  ShowMessageBox(state_->application.main_window, text, 0);
}

void Win32Toolkit::ShowTaskbarProgress(ui::TaskbarState state) {
  state_->taskbar.Show(state_->application.main_window, state);
}

void Win32Toolkit::ShowTaskbarValue(int done, int whole) {
  state_->taskbar.ShowValue(state_->application.main_window, done, whole);
}

void Win32Toolkit::CallUserBack() { Taskbar::CallBack(state_->application.main_window); }

// Without the reason the system still waits for the refusal; it only cannot say why.
void Win32Toolkit::BlockSessionEnd(const std::string& reason) {
  if (HWND main = state_->application.main_window)
    ShutdownBlockReasonCreate(main, Wide(reason).c_str());
}

void Win32Toolkit::AllowSessionEnd() {
  if (HWND main = state_->application.main_window) ShutdownBlockReasonDestroy(main);
}

}  // namespace win32
