// One installer at a time, by a mutex named for the whole machine.
#pragma once

#include "app/single_copy.h"
#include "win32/system/handle.h"

namespace win32 {

// A private namespace, as CreatePrivateNamespaceW and OpenPrivateNamespaceW return it; closed,
// not destroyed, since another copy may have it open too.
struct PrivateNamespaceTraits {
  using Value = HANDLE;
  static Value None() { return nullptr; }
  static void Close(Value value);
};
using PrivateNamespace = UniqueHandle<PrivateNamespaceTraits>;

class MachineWideSingleCopy : public app::SingleCopy {
 public:
  bool Claim() override;
  bool ShowOtherCopy() override;

 private:
  // Open for as long as the mutex in it lives: declared first, so closed last.
  PrivateNamespace namespace_;
  KernelObject mutex_;
};

}  // namespace win32
