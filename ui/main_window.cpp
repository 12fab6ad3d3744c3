#include "ui/main_window.h"

namespace ui {
namespace {

// Holds the flag raised for as long as the scope runs, however it is left.
class Raised {
 public:
  explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;
  ~Raised() { flag_ = false; }

 private:
  bool& flag_;
};

// The names the layout binds its events to.
constexpr TForm::Handler kHandlers[] = {
    TForm::On<&TMain::FormCreate>("FormCreate"),
    TForm::On<&TMain::Timer1Timer>("Timer1Timer"),
    TForm::On<&TMain::btnAgreeClick>("btnAgreeClick"),
    TForm::On<&TMain::btnCloseClick>("btnCloseClick"),
    TForm::On<&TMain::btnInstallClick>("btnInstallClick"),
    TForm::On<&TMain::edtDiskKeyPress>("edtDiskKeyPress"),
};

}  // namespace

TMain::TMain(Toolkit& toolkit, install::OperatingSystem& os)
    : TForm(toolkit, "TMain"), installation_(*this, os) {
  const Field fields[] = {
      {"BCButton1", BCButton1}, {"btnInstall", btnInstall},
      {"btnClose", btnClose},   {"BCPanel1", BCPanel1},
      {"btnAgree", btnAgree},   {"edtDisk", edtDisk},
      {"Label1", Label1},       {"Memo1", Memo1},
      {"Timer1", Timer1},       {"ProgressBar1", ProgressBar1},
  };
  Build(fields, kHandlers);
}

void TMain::btnCloseClick() {
  if (CanClose()) toolkit().Terminate();
}

// Nothing can be typed into the disk box: it holds one of its items or nothing.
void TMain::edtDiskKeyPress(char32_t& key) { key = U'\0'; }

void TMain::btnInstallClick() {
  if (installing_) return;
  const Raised installing(installing_);
  installed_ = false;
  // Whatever escapes the installation's own error handling is still shown to the user.
  try {
    ShowInstalling();
    toolkit().ProcessMessages();
    InstallSystem();
  } catch (const std::exception& error) {
    ShowStopped();
    ShowMessage(error.what());
  }
}

void TMain::InstallSystem() { installation_.Run(); }

void TMain::PressDefault() {
  if (btnAgree->Visible()) {
    if (btnAgree->Enabled()) btnAgreeClick();
  } else if (btnInstall->Visible() && btnInstall->Enabled()) {
    btnInstallClick();
  }
}

// The program ends when this returns: nothing is shown, and what cannot be done stays undone.
// No one is left to tell what could not be done: the session is ending.
void TMain::EndSession() { installation_.End(); }

TMain::~TMain() {
  // The window is gone; the message still reaches the user.
  if (const std::string failure = installation_.End(); !failure.empty())
    toolkit().ShowMessage(failure);
}

void TMain::ProcessMessages() { toolkit().ProcessMessages(); }

std::string TMain::DiskText() { return edtDisk->Text(); }

void TMain::SetBusy(bool busy) {
  if (busy)
    ShowInstalling();
  else if (installed_)
    ShowInstalledState();
  else
    ShowStopped();
}

void TMain::ShowProgress() { BCButton1->SetVisible(true); }

void TMain::ShowShareDone(std::uint32_t share) {
  if (ProgressBar1->Position() == static_cast<int>(share)) return;
  ProgressBar1->SetPosition(static_cast<int>(share));
  toolkit().ShowTaskbarValue(static_cast<int>(share), install::kWholeShare);
}

// Reached while the installation still cleans up: the state follows when it ends. The bar is
// full from the moment the text says so.
void TMain::ShowInstalled() {
  installed_ = true;
  BCButton1->SetCaption(kInstalledText);
  ShowShareDone(install::kWholeShare);
}

void TMain::ShowReady() {
  btnInstall->SetEnabled(true);
  btnAgree->SetVisible(false);
  btnClose->SetVisible(true);
}

// The hourglass comes first and goes last, so that it covers the whole of the busy time.
void TMain::ShowInstalling() {
  toolkit().SetScreenCursor(Cursor::HourGlass);
  if (!busy_) {
    busy_ = true;
    toolkit().BlockSessionEnd(kSessionWaitText);
    toolkit().ShowTaskbarProgress(taskbar_ = TaskbarState::Busy);
  }
  btnInstall->SetEnabled(false);
  btnClose->SetEnabled(false);
  Memo1->SetVisible(false);
  BCButton1->SetCaption(kInstallingText);
  ProgressBar1->SetVisible(true);
}

void TMain::ShowInstalledState() {
  btnInstall->SetEnabled(false);
  BCButton1->SetCaption(kInstalledText);
  ShowShareDone(install::kWholeShare);
  btnClose->SetEnabled(true);
  ShowEnded();
}

// Install stays disabled: the run that stopped has said what to do before the next. The bar
// stays where the run stopped, shown disabled.
void TMain::ShowStopped() {
  btnInstall->SetEnabled(false);
  btnClose->SetEnabled(true);
  ProgressBar1->SetEnabled(false);
  ShowEnded();
}

void TMain::ShowEnded() {
  toolkit().SetScreenCursor(Cursor::Default);
  busy_ = false;
  toolkit().AllowSessionEnd();
  toolkit().ShowTaskbarProgress(taskbar_ = TaskbarState::None);
  toolkit().CallUserBack();
}

// Every message of the installation tells of a fault: the taskbar button shows it for as long
// as the message waits for the user.
void TMain::ShowMessage(const std::string& text) {
  toolkit().ShowTaskbarProgress(TaskbarState::Error);
  toolkit().CallUserBack();
  toolkit().ShowMessage(text);
  toolkit().ShowTaskbarProgress(taskbar_);
}

}  // namespace ui
