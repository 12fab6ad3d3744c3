#include "ui/form.h"

#include <optional>

#include "base/ascii.h"
#include "base/failure.h"
#include "ui/layout_parser.h"

namespace ui {
namespace {

// The layout is stored under the class name in upper case, as resource names are.
WindowDescription LoadLayout(Toolkit& toolkit, std::string_view class_name) {
  std::optional<std::string> layout = toolkit.StoredText(base::AsciiUpper(std::string(class_name)));
  if (!layout) throw base::Failure("窗口类 " + std::string(class_name) + " 没有存储的布局");
  WindowDescription description = ParseLayout(*layout);
  if (description.class_name != class_name)
    FailAtLine(description.line,
               "布局属于 " + description.class_name + "，不属于 " + std::string(class_name));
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
    case ControlKind::TProgressBar:
      return Store<TProgressBar>(field.slot, component);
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
    if (!HandlerFor(binding)) FailAtLine(binding.line, "未知的处理程序 " + binding.handler);
  for (ControlDescription& control : description_.controls) {
    if (!FieldNamed(control.name)) FailAtLine(control.line, "未知的字段 " + control.name);
    for (const EventBinding& binding : control.events)
      if (!HandlerFor(binding)) FailAtLine(binding.line, "未知的处理程序 " + binding.handler);
    if (!control.text_resource.empty()) {
      std::optional<std::string> text = toolkit_.StoredText(control.text_resource);
      if (!text) FailAtLine(control.line, "找不到文本 " + control.text_resource);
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
  if (missing) FailAtLine(description_.line, "缺少字段 " + std::string(missing->name) + " 的控件");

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
      FailAtLine(control.line, "控件 " + control.name + " 与字段的类型不符");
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
