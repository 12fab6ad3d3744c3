#include "tests/doubles/recording_toolkit.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/doubles/hit_test.h"

namespace doubles {
namespace {

// Reads the file as raw bytes from the source tree at SOURCE_DIR. A missing file throws, so the
// constructor fails when the layout or agreement text cannot be read.
std::string ReadSourceFile(const std::string& relative) {
  std::ifstream file(std::string(SOURCE_DIR) + "/" + relative, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + relative);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The control's operations are counted by the toolkit's fault plan, if any. Setting a flag
// cannot fail; a caption is converted for the system and set, which can.
template <class Kind>
class Recorded : public Kind {
 public:
  Recorded(RecordingToolkit& toolkit, ControlState& state) : toolkit_(toolkit), state_(state) {}
  // A planned fault on a flag is only counted: the getter still returns the kept flag and the
  // setter still stores it.
  bool Enabled() const override {
    toolkit_.Faulted("Control::Enabled");
    return state_.enabled;
  }
  void SetEnabled(bool enabled) override {
    toolkit_.Faulted("Control::SetEnabled");
    state_.enabled = enabled;
  }
  bool Visible() const override {
    toolkit_.Faulted("Control::Visible");
    return state_.visible;
  }
  void SetVisible(bool visible) override {
    toolkit_.Faulted("Control::SetVisible");
    state_.visible = visible;
  }
  std::string Caption() const override {
    // A failing caption read yields empty text rather than the kept caption.
    if (toolkit_.Faulted("Control::Caption")) return {};
    return state_.caption;
  }
  void SetCaption(const std::string& caption) override {
    // A failing set leaves the earlier caption in place, as a conversion error on the real system
    // would.
    if (toolkit_.Faulted("Control::SetCaption", caption)) return;
    state_.caption = caption;
  }

 protected:
  RecordingToolkit& toolkit_;
  ControlState& state_;
};

class RecordedBox : public Recorded<ui::TComboBox> {
 public:
  using Recorded::Recorded;
  std::string Text() const override {
    if (toolkit_.Faulted("ComboBox::Text")) return {};
    return state_.text;
  }
};

// Setting a position is a number kept: it cannot fail, and is not counted.
class RecordedBar : public Recorded<ui::TProgressBar> {
 public:
  using Recorded::Recorded;
  int Position() const override { return state_.position; }
  void SetPosition(int position) override {
    // Out-of-range values are clamped before they are kept and recorded: with max 100,
    // SetPosition(130) stores and records 100, and with max 0 every position becomes 0.
    state_.position = std::clamp(position, 0, state_.max);
    state_.positions.push_back(state_.position);
  }
};

// Has only the enabled flag, counted under "Timer::" names rather than "Control::".
class RecordedTimer : public ui::TTimer {
 public:
  RecordedTimer(RecordingToolkit& toolkit, ControlState& state)
      : toolkit_(toolkit), state_(state) {}
  bool Enabled() const override {
    toolkit_.Faulted("Timer::Enabled");
    return state_.enabled;
  }
  void SetEnabled(bool enabled) override {
    toolkit_.Faulted("Timer::SetEnabled");
    state_.enabled = enabled;
  }

 private:
  RecordingToolkit& toolkit_;
  ControlState& state_;
};

}  // namespace

class RecordingToolkit::Window : public ui::NativeWindow {
 public:
  // Each control keeps a reference into `states`, which stays valid because std::map does not move
  // its elements on insertion. Text and position always start empty and 0. When two descriptions
  // share a name, the later one resets the state and replaces the earlier component.
  Window(RecordingToolkit& toolkit, const ui::WindowDescription& description) {
    for (const ui::ControlDescription& control : description.controls) {
      ControlState& state = states[control.name];
      state = {control.enabled, control.visible, control.caption, "", 0, control.max, {}};
      components[control.name] = Make(toolkit, control.kind, state);
    }
  }
  ~Window() override;

  ui::TComponent* Find(std::string_view name) override {
    auto found = components.find(std::string(name));
    return found == components.end() ? nullptr : found->second.get();
  }

  std::map<std::string, ControlState> states;
  std::map<std::string, std::unique_ptr<ui::TComponent>> components;
  // Set by CreateMainWindow once the window exists, so that the destructor can clear the toolkit's
  // pointer to it.
  RecordingToolkit* owner = nullptr;

 private:
  // A kind not handled here yields a null component, so Find returns null for that name as well.
  static std::unique_ptr<ui::TComponent> Make(RecordingToolkit& toolkit, ui::ControlKind kind,
                                              ControlState& state) {
    switch (kind) {
      case ui::ControlKind::TBCButton:
        return std::make_unique<Recorded<ui::TBCButton>>(toolkit, state);
      case ui::ControlKind::TBCButtonFocus:
        return std::make_unique<Recorded<ui::TBCButtonFocus>>(toolkit, state);
      case ui::ControlKind::TBCPanel:
        return std::make_unique<Recorded<ui::TBCPanel>>(toolkit, state);
      case ui::ControlKind::TComboBox:
        return std::make_unique<RecordedBox>(toolkit, state);
      case ui::ControlKind::TLabel:
        return std::make_unique<Recorded<ui::TLabel>>(toolkit, state);
      case ui::ControlKind::TMemo:
        return std::make_unique<Recorded<ui::TMemo>>(toolkit, state);
      case ui::ControlKind::TTimer:
        return std::make_unique<RecordedTimer>(toolkit, state);
      case ui::ControlKind::TProgressBar:
        return std::make_unique<RecordedBar>(toolkit, state);
    }
    return nullptr;
  }
};

// After this runs, state() throws "no window" and TimerRunning is false.
RecordingToolkit::Window::~Window() {
  if (owner) owner->window_ = nullptr;
}

RecordingToolkit::RecordingToolkit(VirtualClock* clock) : clock_(clock) {
  stored_texts["TMAIN"] = ReadSourceFile("resources/main_window.layout");
  stored_texts["AGREEMENT"] = ReadSourceFile("resources/agreement.txt");
}

// An unknown name throws std::out_of_range from at().
ControlState& RecordingToolkit::state(const std::string& name) {
  if (!window_) throw std::logic_error("no window");
  return window_->states.at(name);
}

// The timer is looked up under the fixed name "Timer1", so a window without it throws here.
bool RecordingToolkit::TimerRunning() const {
  return window_ && window_->states.at("Timer1").enabled;
}

// Hit-tests the centre of the named control among visible controls only: for left 10 and width 80
// the x is 50. A hidden control on top lets the click through to the one beneath, while a disabled
// control on top takes the click and drops it, returning "". The event goes to the control that
// was hit, which may not be the named one.
std::string RecordingToolkit::Click(const std::string& name) {
  const ui::ControlDescription* target = description_->Find(name);
  if (!target) throw std::logic_error("no control " + name);
  const ui::ControlDescription* hit =
      TopmostAt(*description_, target->left + target->width / 2, target->top + target->height / 2,
                [&](const ui::ControlDescription& control) { return state(control.name).visible; });
  if (!hit || !state(hit->name).enabled) return "";
  events_->Notify(hit->name, ui::Event::Click);
  return hit->name;
}

bool RecordingToolkit::Tick() {
  if (!TimerRunning()) return false;
  events_->Notify("Timer1", ui::Event::Timer);
  return true;
}

char32_t RecordingToolkit::Type(const std::string& name, char32_t key) {
  events_->KeyPress(name, key);
  // U'\0' is treated as a swallowed key and adds nothing. The cast keeps only the low byte of the
  // character.
  if (key != U'\0') state(name).text += static_cast<char>(key);  // test keys are ASCII
  return key;
}

void RecordingToolkit::Choose(const std::string& box, const std::string& item) {
  // Sets the text directly: no event is sent and no fault is counted.
  state(box).text = item;
}

bool RecordingToolkit::PressCloseBox() {
  // The handler can veto the close, and then the application keeps running.
  if (!events_->CloseQuery()) return false;
  Terminate();
  return true;
}

// A plain TBCButton does not press itself; only a TBCButtonFocus does. A hidden or disabled
// focused button swallows Enter, and the default action does not run.
void RecordingToolkit::PressEnter(const std::string& focus) {
  const ui::ControlDescription* focused = focus.empty() ? nullptr : description_->Find(focus);
  if (!focus.empty() && !focused) throw std::logic_error("no control " + focus);
  if (focused && focused->kind == ui::ControlKind::TMemo) return;
  if (focused && focused->kind == ui::ControlKind::TBCButtonFocus) {
    if (state(focus).visible && state(focus).enabled) events_->Notify(focus, ui::Event::Click);
    return;
  }
  events_->DefaultAction();
}

void RecordingToolkit::Initialize(std::string_view icon_resource) {
  Faulted("Toolkit::Initialize");
  icon = icon_resource;
}

std::optional<std::string> RecordingToolkit::StoredText(std::string_view name) {
  // A planned failure is counted, but the text is returned anyway. An unknown name gives nullopt.
  Faulted("Toolkit::StoredText", name);
  auto found = stored_texts.find(std::string(name));
  if (found == stored_texts.end()) return std::nullopt;
  return found->second;
}

// The description, the events and window_ are all stored before Created runs, so handlers called
// from Created can already use state() and Click.
std::unique_ptr<ui::NativeWindow> RecordingToolkit::CreateMainWindow(
    const ui::WindowDescription& description, ui::WindowEvents& events) {
  Faulted("Toolkit::CreateMainWindow");
  ++windows_created;
  description_ = std::make_unique<ui::WindowDescription>(description);
  events_ = &events;
  auto window = std::make_unique<Window>(*this, description);
  window->owner = this;
  window_ = window.get();
  events.Created(*window);
  return window;
}

void RecordingToolkit::Run() {
  Faulted("Toolkit::Run");
  // Runs each queued action in order, and an action may queue more. An empty queue before
  // Terminate throws instead of blocking for ever.
  while (!terminated) {
    if (user.empty()) throw std::logic_error("the event loop would wait for ever");
    auto next = std::move(user.front());
    user.pop_front();
    next();
  }
}

void RecordingToolkit::ProcessMessages() {
  Faulted("Toolkit::ProcessMessages");
  // Records the virtual moment of each pump, or 0 when there is no clock.
  pumps.push_back(clock_ ? clock_->now() : 0);
  // in_pump_ stops during_pump from running again when it pumps messages itself.
  if (during_pump && !in_pump_) {
    in_pump_ = true;
    during_pump();
    in_pump_ = false;
  }
}

void RecordingToolkit::ShowMessage(const std::string& text) {
  // A failed message is neither recorded nor passed to on_message.
  if (Faulted("Toolkit::ShowMessage", text)) return;
  messages.push_back(text);
  if (on_message) on_message(text);
}

// What the installation does to the window. A message box that cannot be made returns at once
// without showing anything; a caption or a box's text is converted for the system, which can
// fail; handling events can raise whatever a handler raises.
std::vector<Operation> RecordingToolkit::Operations() {
  using enum Fault;
  // Operations with an empty list are counted but are never made to fail.
  return {{"Toolkit::ProcessMessages", {kThrows}},
          {"Toolkit::SetScreenCursor", {}},
          // The taskbar and the session are asked and never answer: nothing of theirs fails.
          {"Toolkit::ShowTaskbarProgress", {}},
          {"Toolkit::CallUserBack", {}},
          {"Toolkit::BlockSessionEnd", {}},
          {"Toolkit::AllowSessionEnd", {}},
          {"Toolkit::ShowMessage", {kThrows, kFails}},
          {"Control::SetEnabled", {}},
          {"Control::SetVisible", {}},
          {"Control::SetCaption", {kThrows}},
          {"ComboBox::Text", {kThrows, kFails}}};
}

}  // namespace doubles
