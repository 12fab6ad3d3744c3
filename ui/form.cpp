#include "ui/form.h"

#include <initializer_list>
#include <optional>

#include "base/ascii.h"
#include "base/failure.h"
#include "ui/layout_parser.h"

namespace ui {
namespace {

using namespace std::string_view_literals;

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

// One place builds the messages of the layout's faults, rather than every check.
[[noreturn]] void Fail(int line, std::initializer_list<std::string_view> parts) {
  FailAtLine(line, Join(parts));
}

// The layout is stored under the class name in upper case, as resource names are.
WindowDescription LoadLayout(Toolkit& toolkit, std::string_view class_name) {
  std::optional<std::string> layout = toolkit.StoredText(base::AsciiUpper(std::string(class_name)));
  if (!layout) throw base::Failure(Join({"窗口类 "sv, class_name, " 没有存储的布局"sv}));
  WindowDescription description = ParseLayout(*layout);
  if (description.class_name != class_name)
    Fail(description.line, {"布局属于 "sv, description.class_name, "，不属于 "sv, class_name});
  return description;
}

// The component as the kind of its field; the toolkit builds each component as the kind its
// description gives, and the kinds are checked to match, so the cast is sound without run-time
// type information.
template <class Kind>
void Store(void* slot, TComponent* component) {
  *static_cast<Kind**>(slot) = static_cast<Kind*>(component);
}

void Store(const TForm::Field& field, TComponent* component) {
  switch (field.kind) {
    case ControlKind::TBCButton:
      return Store<TBCButton>(field.slot, component);
    case ControlKind::TBCButtonFocus:
      return Store<TBCButtonFocus>(field.slot, component);
    case ControlKind::TBCPanel:
      return Store<TBCPanel>(field.slot, component);
    case ControlKind::TComboBox:
      return Store<TComboBox>(field.slot, component);
    case ControlKind::TLabel:
      return Store<TLabel>(field.slot, component);
    case ControlKind::TMemo:
      return Store<TMemo>(field.slot, component);
    case ControlKind::TTimer:
      return Store<TTimer>(field.slot, component);
  }
}

}  // namespace

TForm::TForm(Toolkit& toolkit, std::string_view class_name)
    : toolkit_(toolkit), description_(LoadLayout(toolkit, class_name)) {}

TForm::~TForm() = default;

void TForm::Build(std::span<const Field> fields, std::span<const Handler> handlers) {
  fields_ = fields;
  handlers_ = handlers;
  for (const EventBinding& binding : description_.events)
    if (!HandlerFor(binding)) Fail(binding.line, {"未知的处理程序 "sv, binding.handler});
  for (ControlDescription& control : description_.controls) {
    if (!FieldNamed(control.name)) Fail(control.line, {"未知的字段 "sv, control.name});
    for (const EventBinding& binding : control.events)
      if (!HandlerFor(binding)) Fail(binding.line, {"未知的处理程序 "sv, binding.handler});
    if (!control.text_resource.empty()) {
      std::optional<std::string> text = toolkit_.StoredText(control.text_resource);
      if (!text) Fail(control.line, {"找不到文本 "sv, control.text_resource});
      control.text = std::move(*text);
    }
  }
  // Of several fields without a control, the first in name order is reported.
  const Field* missing = nullptr;
  for (const Field& field : fields) {
    bool found = false;
    for (const ControlDescription& control : description_.controls)
      found = found || control.name == field.name;
    if (!found && (!missing || field.name < missing->name)) missing = &field;
  }
  if (missing) Fail(description_.line, {"缺少字段 "sv, missing->name, " 的控件"sv});

  window_ = toolkit_.CreateMainWindow(description_, *this);
  // The fields were needed only while the window was created.
  fields_ = {};
}

void TForm::Created(NativeWindow& window) {
  // Fields are bound first, so that the creation handler finds every control in place.
  for (const ControlDescription& control : description_.controls) {
    const Field* field = FieldNamed(control.name);
    TComponent* component = window.Find(control.name);
    if (!field || !component || field->kind != control.kind)
      Fail(control.line, {"控件 "sv, control.name, " 与字段的类型不符"sv});
    Store(*field, component);
  }
  if (const Handler* handler = BoundHandler("", Event::Create); handler && handler->run)
    (this->*handler->run)();
}

void TForm::Notify(const std::string& component, Event event) {
  if (const Handler* handler = BoundHandler(component, event); handler && handler->run)
    (this->*handler->run)();
}

void TForm::KeyPress(const std::string& component, char32_t& key) {
  if (const Handler* handler = BoundHandler(component, Event::KeyPress); handler && handler->key)
    (this->*handler->key)(key);
}

bool TForm::CloseQuery() { return CanClose(); }

const TForm::Field* TForm::FieldNamed(std::string_view name) const {
  for (const Field& field : fields_)
    if (field.name == name) return &field;
  return nullptr;
}

// The layout is the table of bindings: the window's own events under "", each control's under
// its name. Build has checked that every binding names a handler of its event's kind.
const TForm::Handler* TForm::BoundHandler(std::string_view component, Event event) const {
  const std::vector<EventBinding>* events = &description_.events;
  if (!component.empty()) {
    events = nullptr;
    for (const ControlDescription& control : description_.controls)
      if (control.name == component) events = &control.events;
    if (!events) return nullptr;
  }
  for (const EventBinding& binding : *events)
    if (binding.event == event) return HandlerFor(binding);
  return nullptr;
}

const TForm::Handler* TForm::HandlerFor(const EventBinding& binding) const {
  for (const Handler& handler : handlers_)
    if (handler.name == binding.handler)
      return (binding.event == Event::KeyPress ? handler.key != nullptr : handler.run != nullptr)
                 ? &handler
                 : nullptr;
  return nullptr;
}

}  // namespace ui
