// One installer at a time on a machine: two would write, extract and delete in the same folder,
// and the one that ends first would give the folder's security back while the other still
// installs.
#pragma once

namespace app {

class SingleCopy {
 public:
  // Claims the machine for this copy for as long as the object lives; false when another copy
  // of the installer holds the claim.
  virtual bool Claim() = 0;
  // Brings the window of the copy holding the claim to the front; false when there is none to
  // be found (it is still starting, say).
  virtual bool ShowOtherCopy() = 0;

 protected:
  ~SingleCopy() = default;
};

}  // namespace app
