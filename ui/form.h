// The base of every window: built from the layout stored under its class name, with each named
// control bound to the field of that name and each event to the handler of that name.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "ui/toolkit.h"
#include "ui/window_description.h"

namespace ui {

class TForm : private WindowEvents {
 public:
  // A field that the control of its name is stored in, and the kind of control it holds.
  struct Field {
    // The name is a literal, so that its length is known without counting.
    template <class Kind, std::size_t size>
    Field(const char (&field_name)[size], Kind*& field)
        : name(field_name, size - 1), kind(Kind::kKind), slot(&field) {}
    std::string_view name;
    ControlKind kind;
    void* slot;  // a Kind*, of the kind above
  };

  // A handler by name: one for creation, clicks and ticks, or one for typed characters.
  struct Handler {
    std::string_view name;
    void (TForm::*run)() = nullptr;
    void (TForm::*key)(char32_t&) = nullptr;
  };

  // The handler that calls method, a member of a form class derived from this one, on the
  // form. The method is a template argument so that the table of handlers is a constant.
  template <auto method>
  static consteval Handler On(std::string_view name) {
    if constexpr (TakesKey(method))
      return {name, nullptr, static_cast<void (TForm::*)(char32_t&)>(method)};
    else
      return {name, static_cast<void (TForm::*)()>(method), nullptr};
  }

  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;
  ~TForm() override;

 protected:
  // Loads the layout stored for the class and checks that it is the class's own.
  TForm(Toolkit& toolkit, std::string_view class_name);

  // Checks the layout's controls against the fields and its events against the handlers,
  // builds the window and stores each control in its field; the creation handler runs last.
  // The handlers must outlive the form; the fields are needed only during the call.
  void Build(std::span<const Field> fields, std::span<const Handler> handlers);

  // Asked when the close box is pressed.
  virtual bool CanClose() { return true; }
  // Enter where no control takes it: presses the window's default button of the moment.
  virtual void PressDefault() {}
  // Asked when the session is to end; then told that it ends.
  virtual bool CanEndSession() { return true; }
  virtual void EndSession() {}

  Toolkit& toolkit() { return toolkit_; }

 private:
  template <class Form>
  static consteval bool TakesKey(void (Form::*)()) {
    return false;
  }
  template <class Form>
  static consteval bool TakesKey(void (Form::*)(char32_t&)) {
    return true;
  }

  void Created(NativeWindow& window) override;
  void Notify(const std::string& component, Event event) override;
  void KeyPress(const std::string& component, char32_t& key) override;
  bool CloseQuery() override;
  void DefaultAction() override { PressDefault(); }
  bool SessionMayEnd() override { return CanEndSession(); }
  void SessionEnds() override { EndSession(); }

  const Field* FieldNamed(std::string_view name) const;
  // The handler the component's event is bound to in the layout; nullptr if there is none.
  const Handler* BoundHandler(std::string_view component, Event event) const;
  // The handler of the binding's name, if it is one for the binding's event.
  const Handler* HandlerFor(const EventBinding& binding) const;

  Toolkit& toolkit_;
  WindowDescription description_;
  std::span<const Field> fields_;
  std::span<const Handler> handlers_;
  std::unique_ptr<NativeWindow> window_;
};

}  // namespace ui
