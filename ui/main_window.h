// TMain, the installer's only window: the agreement behind a countdown, the disk box, Install
// and Close, and a large display for instructions and progress.
//
// ui/ holds the window: its base TForm built from the stored layout, the layout's parser, the
// handlers, the texts it shows, and the toolkit interface (toolkit.h) that a platform layer
// implements. It depends on install/ only (the installation it starts and the interfaces
// through which the installation reaches the window and the system), never on app/ or on a
// platform layer.
#pragma once

#include <cstdint>
#include <string>

#include "install/install_window.h"
#include "install/installation.h"
#include "install/operating_system.h"
#include "ui/form.h"

namespace ui {

// The display's texts while and after installing.
inline constexpr char kInstallingText[] = "正在安装系统，请稍候......";
inline constexpr char kInstalledText[] = "系统已安装完成";
// Why a shut-down or log-off waits, as the system shows it.
inline constexpr char kSessionWaitText[] = "正在安装系统，请稍候";

class TMain : public TForm, public install::InstallWindow {
 public:
  TMain(Toolkit& toolkit, install::OperatingSystem& os);
  // Ends the installation as the installer ends: the target folder of a complete one given back.
  ~TMain() override;

  TBCButton* BCButton1 = nullptr;
  TBCButton* btnInstall = nullptr;
  TBCButtonFocus* btnClose = nullptr;
  TBCPanel* BCPanel1 = nullptr;
  TBCButton* btnAgree = nullptr;
  TComboBox* edtDisk = nullptr;
  TLabel* Label1 = nullptr;
  TMemo* Memo1 = nullptr;
  TTimer* Timer1 = nullptr;
  TProgressBar* ProgressBar1 = nullptr;
  std::int32_t TickCount = 0;
  std::int32_t Countdown = 0;

  void FormCreate();
  void Timer1Timer();
  void btnAgreeClick();
  void btnCloseClick();
  void edtDiskKeyPress(char32_t& key);
  void btnInstallClick();

 private:
  void InstallSystem();

  // The window's states around an installation; each sets every control it concerns. Ready
  // comes with the countdown's end, Installing with the click on Install, and the installation
  // ends Installed or Stopped.
  void ShowReady();
  void ShowInstalling();
  void ShowInstalledState();
  void ShowStopped();
  // Neither the close box nor Close may end the program while an installation runs.
  bool CanClose() override { return !installing_; }
  // Enter does what a click on the default button of the moment does: Agree while it shows,
  // then Install.
  void PressDefault() override;
  // A session may end unless files are being written and run; if it ends all the same, the
  // installation ends as when it stops.
  bool CanEndSession() override { return !busy_; }
  void EndSession() override;
  // Shows how the installation stands, and a session may end again, once it has ended.
  void ShowEnded();

  // install::InstallWindow
  void ProcessMessages() override;
  std::string DiskText() override;
  void SetBusy(bool busy) override;
  void ShowProgress() override;
  void ShowShareDone(std::uint32_t share) override;
  void ShowInstalled() override;
  void ShowMessage(const std::string& text) override;

  install::Installation installation_;
  ui::TaskbarState taskbar_ = ui::TaskbarState::None;
  bool busy_ = false;        // from the click on Install until the installation has ended
  bool installing_ = false;  // from the click on Install until its last message is closed
  bool installed_ = false;   // the installation reached its end
};

}  // namespace ui
