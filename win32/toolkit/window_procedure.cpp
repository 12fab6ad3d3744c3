#include "win32/toolkit/window_procedure.h"

#include <exception>

#include "win32/toolkit/message_box.h"

namespace win32 {
namespace {

void ReportFailure(HWND window, const char* text) noexcept {
  try {
    HWND owner = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (owner && !IsWindowVisible(owner)) owner = nullptr;
    ShowMessageBox(owner, text ? text : "程序内部错误。", MB_ICONERROR);
  } catch (...) {
    // Nothing is left to tell the user with; the message loop carries on.
  }
}

}  // namespace

LRESULT Deliver(MessageTarget& target, HWND window, UINT message, WPARAM wparam,
                LPARAM lparam) noexcept {
  try {
    return target.Handle(window, message, wparam, lparam);
  } catch (const std::exception& error) {
    ReportFailure(window, error.what());
  } catch (...) {
    ReportFailure(window, nullptr);
  }
  return 0;
}

LRESULT CALLBACK OwnedWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* owner = reinterpret_cast<MessageTarget*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!owner) return DefWindowProcW(window, message, wparam, lparam);
  LRESULT result = Deliver(*owner, window, message, wparam, lparam);
  // The owner has let the window go at WM_NCDESTROY; nothing more may reach it.
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return result;
}

}  // namespace win32
