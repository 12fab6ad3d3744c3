/*
 * Paints the styled face in the look the panel passes. The button is pressable only when its
 * description binds events, and a reader's default action then clicks it through the panel.
 */
#include "win32/toolkit/button.h"

namespace win32 {

Button::Button(const ui::ControlDescription& description, ControlHost& panel,
               const ui::ButtonStyle& style)
    : Drawn(description, panel), style_(style) {
  PrepareFonts(style_, panel.context().fonts);
}

void Button::Paint(HDC dc, Look look) const {
  PaintButton(dc, bounds(), style_, look, caption(), panel_.context().fonts);
}

long Button::AccessibleRole() const {
  return Pressable() ? ROLE_SYSTEM_PUSHBUTTON : ROLE_SYSTEM_STATICTEXT;
}

std::string Button::DefaultAction() const { return Pressable() ? kPressAction : ""; }

void Button::DoDefaultAction() {
  // The click waits until the current message has been handled.
  if (Pressable()) panel_.ClickLater(*this);
}

}  // namespace win32
