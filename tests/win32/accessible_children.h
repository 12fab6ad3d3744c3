// The parts of an accessible object as a screen reader walks them, for the toolkit's suite and
// the end-to-end reader alike.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

#include <string>
#include <vector>

namespace tests {

// Each child's object described by `describe`, or "no object for child N" where the parent gives
// none.
template <class Describe>
std::vector<std::string> DescribeChildren(IAccessible& parent, Describe describe) {
  std::vector<std::string> lines;
  long count = 0;
  parent.get_accChildCount(&count);
  for (long number = 1; number <= count; ++number) {
    VARIANT child{};
    child.vt = VT_I4;
    child.lVal = number;
    IDispatch* dispatch = nullptr;
    IAccessible* part = nullptr;
    if (parent.get_accChild(child, &dispatch) == S_OK && dispatch &&
        dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&part)) == S_OK) {
      lines.push_back(describe(*part));
      part->Release();
    } else {
      lines.push_back("no object for child " + std::to_string(number));
    }
    if (dispatch) dispatch->Release();
  }
  return lines;
}

}  // namespace tests
