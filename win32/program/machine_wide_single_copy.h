// One installer at a time, by a mutex named for the whole machine.
#pragma once

#include "app/single_copy.h"
#include "win32/system/handle.h"

namespace win32 {

class MachineWideSingleCopy : public app::SingleCopy {
 public:
  bool Claim() override;
  bool ShowOtherCopy() override;

 private:
  KernelObject mutex_;
};

}  // namespace win32
