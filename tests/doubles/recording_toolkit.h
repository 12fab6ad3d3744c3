// A toolkit without a screen: it builds the window's controls from the description, records
// what the logic does to them, and lets a test act as the user (clicks at a control's place,
// timer ticks, typing, the close box).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/doubles/fault_plan.h"
#include "tests/doubles/virtual_clock.h"
#include "ui/toolkit.h"

namespace doubles {

struct ControlState {
  bool enabled = true;
  bool visible = true;
  std::string caption;
  std::string text;  // drop-down box
  int position = 0;  // progress bar
  int max = 0;
  std::vector<int> positions;  // progress bar: each position set, in order
};

class RecordingToolkit : public ui::Toolkit {
 public:
  // The stored texts start as the project's own layout and agreement text.
  explicit RecordingToolkit(VirtualClock* clock = nullptr);

  // What the program file holds, by resource name.
  std::map<std::string, std::string> stored_texts;

  // What the logic did.
  std::string icon;
  std::vector<std::string> messages;
  ui::Cursor cursor = ui::Cursor::Default;
  bool terminated = false;
  std::vector<std::uint64_t> pumps;  // virtual moments of each ProcessMessages
  int windows_created = 0;
  std::vector<ui::TaskbarState> taskbar;  // each state shown on the taskbar button, in order
  std::vector<int> taskbar_values;        // each share shown there, in order
  int taskbar_whole = 0;
  int calls_back = 0;
  std::optional<std::string> session_block;  // the reason given while a session end is held

  // Called inside ProcessMessages, and when a message box is shown: the user acting meanwhile.
  std::function<void()> during_pump;
  std::function<void(const std::string&)> on_message;
  // The events the user causes while Run() waits; Run ends when they end or on Terminate.
  std::deque<std::function<void()>> user;

  // Counts what the program does to the toolkit and its controls, and fails the call it
  // chooses; messages that fail are not shown.
  FaultPlan* faults = nullptr;
  // The operations counted here, and how each can fail on the real toolkit.
  static std::vector<Operation> Operations();
  // Counts the operation; true when this call fails (other than by throwing).
  bool Faulted(const char* operation, std::string_view about = {}) {
    return faults && faults->Enter(operation, about);
  }

  // The user's side.
  const ui::WindowDescription& window() const { return *description_; }
  ControlState& state(const std::string& name);
  bool TimerRunning() const;
  // Clicks the middle of the named control: the event goes to whatever lies on top there, if
  // it is enabled. Returns the name of the control that took the click, or "".
  std::string Click(const std::string& name);
  // Delivers one timer tick if the timer runs; returns whether it did.
  bool Tick();
  // Types a character into the named control; returns what reached it after the key filter.
  char32_t Type(const std::string& name, char32_t key);
  void Choose(const std::string& box, const std::string& item);
  // The close box: returns whether the window closed (and the application ended).
  bool PressCloseBox();
  // Enter with the keyboard focus on the named control, or on none (""), as the window's
  // dialog keys route it: a focused button presses itself, the memo keeps Enter, and anywhere
  // else the window's default action runs.
  void PressEnter(const std::string& focus);
  // The system's question before a shut-down or log-off, and its end.
  bool QueryEndSession() { return events_->SessionMayEnd(); }
  void EndSession() { events_->SessionEnds(); }

  // ui::Toolkit
  void Initialize(std::string_view icon_resource) override;
  std::optional<std::string> StoredText(std::string_view name) override;
  std::unique_ptr<ui::NativeWindow> CreateMainWindow(const ui::WindowDescription& description,
                                                     ui::WindowEvents& events) override;
  void Run() override;
  void Terminate() override {
    Faulted("Toolkit::Terminate");
    terminated = true;
  }
  void ProcessMessages() override;
  void SetScreenCursor(ui::Cursor value) override {
    Faulted("Toolkit::SetScreenCursor");
    cursor = value;
  }
  void ShowMessage(const std::string& text) override;
  void ShowTaskbarProgress(ui::TaskbarState state) override {
    Faulted("Toolkit::ShowTaskbarProgress");
    taskbar.push_back(state);
  }
  void ShowTaskbarValue(int done, int whole) override {
    taskbar_values.push_back(done);
    taskbar_whole = whole;
  }
  void CallUserBack() override {
    Faulted("Toolkit::CallUserBack");
    ++calls_back;
  }
  void BlockSessionEnd(const std::string& reason) override {
    Faulted("Toolkit::BlockSessionEnd");
    session_block = reason;
  }
  void AllowSessionEnd() override {
    Faulted("Toolkit::AllowSessionEnd");
    session_block.reset();
  }

 private:
  class Window;
  VirtualClock* clock_;
  std::unique_ptr<ui::WindowDescription> description_;
  ui::WindowEvents* events_ = nullptr;
  Window* window_ = nullptr;
  bool in_pump_ = false;
};

}  // namespace doubles
