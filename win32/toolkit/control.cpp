#include "win32/toolkit/control.h"

#include "win32/toolkit/panel.h"

namespace win32 {

void Control::Click() { panel_.context().events.Notify(description_.name, ui::Event::Click); }

}  // namespace win32
