#include "win32/toolkit/memo.h"

#include <commctrl.h>

namespace win32 {

std::string ToCrLf(std::string_view text) {
  std::string converted;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) converted += '\r';
    converted += text[i];
  }
  return converted;
}

std::string FromCrLf(std::string_view text) {
  std::string converted;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) converted += text[i];
  return converted;
}

Memo::Memo(const ui::ControlDescription& description, ControlHost& panel, int id)
    : Windowed(description, panel) {
  CreateWindowOf(L"EDIT",
                 ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                     (description.vertical_scroll_bar ? WS_VSCROLL : 0) |
                     (description.editable ? 0 : ES_READONLY),
                 description.border ? WS_EX_CLIENTEDGE : 0, description.height, id);
  SendMessageW(hwnd(), EM_SETLIMITTEXT, 0, 0);  // no limit: the text is as long as it is
  SetCaption(description.text);
}

LRESULT Memo::Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Tabbing into the memo must not select the whole text, as it would in a dialog.
  if (message == WM_GETDLGCODE)
    return DefSubclassProc(window, message, wparam, lparam) & ~LRESULT(DLGC_HASSETSEL);
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace win32
