#include "app/application.h"

#include <exception>
#include <memory>

#include "install/failure_texts.h"
#include "ui/main_window.h"

namespace app {

int RunInstaller(ui::Toolkit& toolkit, install::OperatingSystem& os, SingleCopy& copy) {
  // A second start (a double click repeated behind a slow prompt) is no error.
  if (!copy.Claim()) {
    if (!copy.ShowOtherCopy()) toolkit.ShowMessage(install::kAlreadyRunningText);
    return 0;
  }
  toolkit.Initialize("MAINICON");
  std::unique_ptr<ui::TMain> Main;
  try {
    Main = std::make_unique<ui::TMain>(toolkit, os);
  } catch (const std::exception& error) {
    toolkit.ShowMessage(error.what());
    return 1;
  }
  toolkit.Run();
  return 0;
}

}  // namespace app
