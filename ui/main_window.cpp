#include "ui/main_window.h"

#include "install/install_sequence.h"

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

// The window's texts come as C strings (literals, an exception's what()); they become
// std::strings here rather than at every call.
void ShowText(Toolkit& toolkit, const char* text) { toolkit.ShowMessage(text); }
void SetCaption(TControl& control, const char* caption) { control.SetCaption(caption); }

}  // namespace

TMain::TMain(Toolkit& toolkit, install::OperatingSystem& os) : TForm(toolkit, "TMain"), os_(os) {
  const Field fields[] = {
      {"BCButton1", BCButton1}, {"btnInstall", btnInstall}, {"btnClose", btnClose},
      {"BCPanel1", BCPanel1},   {"btnAgree", btnAgree},     {"edtDisk", edtDisk},
      {"Label1", Label1},       {"Memo1", Memo1},           {"Timer1", Timer1},
  };
  Build(fields, kHandlers);
}

void TMain::btnCloseClick() {
  if (CanClose()) toolkit().Terminate();
}

// Nothing can be typed into the disk box: it holds one of its items or nothing.
void TMain::edtDiskKeyPress(char32_t& key) { key = U'\0'; }

// "c:\" itself is never tested: it is what remains. One string serves every disk; only its
// letter changes.
std::string TMain::GetDefaultDisk() {
  std::string disk = "c:\\";
  for (char letter : {'d', 'e', 'f', 'g'}) {
    disk[0] = letter;
    if (os_.DirectoryExists(disk)) return disk;
  }
  disk[0] = 'c';
  return disk;
}

void TMain::btnInstallClick() {
  if (installing_) return;
  const Raised installing(installing_);
  // Whatever escapes the installation's own error handling is still shown to the user.
  try {
    btnInstall->SetEnabled(false);
    Memo1->SetVisible(false);
    SetCaption(*BCButton1, kInstallingText);
    toolkit().ProcessMessages();
    InstallSystem();
  } catch (const std::exception& error) {
    ShowText(toolkit(), error.what());
  }
}

void TMain::InstallSystem() { install::InstallSystem(*this, os_, folder_); }

TMain::~TMain() {
  try {
    folder_.GiveBack(os_);
  } catch (const std::exception& error) {
    // The window is gone; the message still reaches the user.
    toolkit().ShowMessage(error.what());
  }
}

void TMain::ProcessMessages() { toolkit().ProcessMessages(); }

std::string TMain::DiskText() { return edtDisk->Text(); }

// The hourglass comes first and goes last, so that it covers the whole of the busy time.
void TMain::SetBusy(bool busy) {
  if (busy) toolkit().SetScreenCursor(Cursor::HourGlass);
  btnClose->SetEnabled(!busy);
  if (!busy) toolkit().SetScreenCursor(Cursor::Default);
}

void TMain::ShowProgress() { BCButton1->SetVisible(true); }

void TMain::ShowInstalled() { SetCaption(*BCButton1, kInstalledText); }

void TMain::ShowInvalidDisk() { ShowText(toolkit(), kInvalidDiskText); }

void TMain::ShowFolderFailed() { ShowText(toolkit(), kFolderFailedText); }

void TMain::ShowMessage(const std::string& text) { toolkit().ShowMessage(text); }

}  // namespace ui
