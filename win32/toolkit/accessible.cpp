/*
 * Serves the window's parts to screen readers as IAccessible COM objects. Each Accessible wraps
 * one AccessibleFacts and answers each property by asking that part, or a child picked by number,
 * at the moment of the call. AccessibleHandle creates the object on first request and disconnects
 * it when the part goes, so later calls get CO_E_OBJNOTCONNECTED. The oleacc and oleaut32
 * functions are looked up at each use through Library(). AnswerGetObject hands the object to the
 * system for WM_GETOBJECT, and NotifyChange raises the events that make readers ask again.
 */
#include "win32/toolkit/accessible.h"

#include <exception>
#include <utility>

#include "base/decimal.h"
#include "win32/system/text.h"

namespace win32 {
namespace {

// The functions of the accessibility library and of the automation library it loads. The
// program does not import them: oleacc.dll is no known DLL, and a library imported by name is
// looked for beside the program first. It is loaded from System32 by full path when a reader
// first asks, and stays, as the system's own libraries leave it.
struct AccessibilityLibrary {
  using FromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
  using FromWindow = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
  using AllocString = BSTR(WINAPI*)(const OLECHAR*, UINT);
  FromObject lresult_from_object = nullptr;
  FromWindow object_from_window = nullptr;
  AllocString alloc_string = nullptr;
};

// Gives null when the module is missing or lacks the export; the cast passes through a plain
// function pointer type before reaching the typed one.
template <class Function>
Function Find(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Function>(
                      reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                : nullptr;
}

// Reuses oleacc.dll if it is already in the process, otherwise loads it by its full System32 path.
// Any failure leaves the affected pointers null, and each caller checks the pointer it uses.
// Nothing here frees the module, so the pointers stay valid.
AccessibilityLibrary Library() {
  AccessibilityLibrary library;
  HMODULE oleacc = GetModuleHandleW(L"oleacc.dll");
  if (!oleacc) {
    // Room for a system folder of under MAX_PATH characters plus the 11 characters of
    // "\oleacc.dll" and the terminator.
    wchar_t path[MAX_PATH + 16];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    // GetSystemDirectoryW returns 0 on failure and the needed size when the buffer is too small;
    // both cases give up with an empty library.
    if (length == 0 || length >= MAX_PATH) return library;
    lstrcpyW(path + length, L"\\oleacc.dll");
    oleacc = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  library.lresult_from_object = Find<AccessibilityLibrary::FromObject>(oleacc, "LresultFromObject");
  library.object_from_window =
      Find<AccessibilityLibrary::FromWindow>(oleacc, "AccessibleObjectFromWindow");
  // Loaded with the accessibility library, which needs it.
  library.alloc_string = Find<AccessibilityLibrary::AllocString>(GetModuleHandleW(L"oleaut32.dll"),
                                                                 "SysAllocStringLen");
  return library;
}

// A string for the reader, who frees it; S_FALSE for none.
HRESULT ToBstr(const std::string& text, BSTR* result) {
  *result = nullptr;
  if (text.empty()) return S_FALSE;
  const AccessibilityLibrary library = Library();
  if (!library.alloc_string) return E_FAIL;
  // The length is passed explicitly, so the BSTR holds exactly the converted characters.
  const std::wstring wide = Wide(text);
  *result = library.alloc_string(wide.data(), static_cast<UINT>(wide.size()));
  return *result ? S_OK : E_OUTOFMEMORY;
}

// Runs the body of a COM method: nothing thrown may reach the caller, which is the system.
template <class Body>
HRESULT Guarded(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    // Any exception, including a failed allocation while building strings, becomes E_FAIL.
    return E_FAIL;
  }
}

}  // namespace

// Default for parts without children: 0 (itself) when the point lies inside its screen bounds,
// otherwise -1, which Place turns into S_FALSE.
long AccessibleFacts::AccessibleHit(POINT at) const {
  const RECT area = AccessibleBounds();
  return PtInRect(&area, at) ? 0 : -1;
}

// One part of the window as a reader sees it. It asks its part for everything, and answers
// for the part's children by number too, as readers may ask either way.
class Accessible final : public IAccessible {
 public:
  // Starts with one reference, owned by the AccessibleHandle that creates it; facts_ is borrowed
  // and must be cleared through Disconnect before the part is destroyed.
  explicit Accessible(AccessibleFacts& facts) : facts_(&facts) {}

  // From then on, every method that needs the part reports CO_E_OBJNOTCONNECTED.
  void Disconnect() { facts_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (!object) return E_POINTER;
    // The same pointer is returned for all three interfaces, as IAccessible derives from
    // IDispatch, which derives from IUnknown.
    if (id == IID_IUnknown || id == IID_IDispatch || id == __uuidof(IAccessible)) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // The destructor is private, so the object is destroyed only here, when the last reference goes,
  // whether it is the handle's or a reader's.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: readers call the methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return Guarded([&]() -> HRESULT {
      if (!parent) return E_POINTER;
      *parent = nullptr;
      if (!facts_) return CO_E_OBJNOTCONNECTED;
      // A nested part returns its holder's object, with a reference added for the caller. The
      // outermost part asks the system for the window's own object, which becomes its parent in
      // the reader's tree.
      if (AccessibleFacts* above = facts_->AccessibleParent()) {
        *parent = above->AccessibleObject();
        (*parent)->AddRef();
        return S_OK;
      }
      const AccessibilityLibrary library = Library();
      if (!library.object_from_window) return S_FALSE;
      return library.object_from_window(facts_->AccessibleWindow(), OBJID_WINDOW, IID_IDispatch,
                                        reinterpret_cast<void**>(parent));
    });
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (!count) return E_POINTER;
    if (!facts_) return CO_E_OBJNOTCONNECTED;
    *count = static_cast<long>(facts_->AccessibleChildren());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return Guarded([&]() -> HRESULT {
      if (!object) return E_POINTER;
      *object = nullptr;
      AccessibleFacts* part = nullptr;
      if (HRESULT found = Resolve(child, part); found != S_OK) return found;
      *object = part->AccessibleObject();
      (*object)->AddRef();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return Text(child, name, &AccessibleFacts::AccessibleName);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return Text(child, value, &AccessibleFacts::AccessibleValue);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* text) override {
    return Nothing(text);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return Number(child, role, &AccessibleFacts::AccessibleRole);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return Number(child, state, &AccessibleFacts::AccessibleState);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* text) override { return Nothing(text); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
    if (topic) *topic = 0;
    return Nothing(file);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* text) override {
    return Nothing(text);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    return Guarded([&]() -> HRESULT {
      if (!focus) return E_POINTER;
      focus->vt = VT_EMPTY;
      if (!facts_) return CO_E_OBJNOTCONNECTED;
      return Place(facts_->AccessibleFocus(), focus);
    });
  }
  // No part reports a selection, so the answer is always empty with S_FALSE.
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    selection->vt = VT_EMPTY;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Text(child, action, &AccessibleFacts::DefaultAction);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
  // For example, bounds of (10,20)-(110,50) report left 10, top 20, width 100 and height 30.
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    return Guarded([&]() -> HRESULT {
      if (!left || !top || !width || !height) return E_POINTER;
      *left = *top = *width = *height = 0;
      AccessibleFacts* part = nullptr;
      if (HRESULT found = Resolve(child, part); found != S_OK) return found;
      const RECT area = part->AccessibleBounds();
      *left = area.left;
      *top = area.top;
      *width = area.right - area.left;
      *height = area.bottom - area.top;
      return S_OK;
    });
  }
  // Moves only among this part's own children, numbered 1 to count. From self it goes to the first
  // or last child; from a child it goes to a neighbour, with up and down treated as previous and
  // next. With 3 children, NEXT from 2 gives 3, NEXT from 3 gives S_FALSE, and LASTCHILD from self
  // gives 3. A start that is not VT_I4 counts as self.
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return Guarded([&]() -> HRESULT {
      if (!end) return E_POINTER;
      end->vt = VT_EMPTY;
      if (!facts_) return CO_E_OBJNOTCONNECTED;
      const long count = static_cast<long>(facts_->AccessibleChildren());
      const long from = start.vt == VT_I4 ? start.lVal : 0;
      long to = -1;
      if (from == CHILDID_SELF && direction == NAVDIR_FIRSTCHILD && count > 0) to = 1;
      if (from == CHILDID_SELF && direction == NAVDIR_LASTCHILD && count > 0) to = count;
      if (from > 0 && (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) && from < count)
        to = from + 1;
      if (from > 0 && (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) && from > 1)
        to = from - 1;
      return to < 0 ? S_FALSE : Place(to, end);
    });
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
    return Guarded([&]() -> HRESULT {
      if (!hit) return E_POINTER;
      hit->vt = VT_EMPTY;
      if (!facts_) return CO_E_OBJNOTCONNECTED;
      return Place(facts_->AccessibleHit({x, y}), hit);
    });
  }
  // A part whose DefaultAction is empty reports DISP_E_MEMBERNOTFOUND, and DoDefaultAction is not
  // called.
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return Guarded([&]() -> HRESULT {
      AccessibleFacts* part = nullptr;
      if (HRESULT found = Resolve(child, part); found != S_OK) return found;
      if (part->DefaultAction().empty()) return DISP_E_MEMBERNOTFOUND;
      part->DoDefaultAction();
      return S_OK;
    });
  }
  // Readers cannot change names or values.
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  ~Accessible() = default;

  // The part a child number names: 0 this one, 1.. its children.
  HRESULT Resolve(const VARIANT& child, AccessibleFacts*& part) const {
    if (!facts_) return CO_E_OBJNOTCONNECTED;
    if (child.vt != VT_I4) return E_INVALIDARG;
    if (child.lVal == CHILDID_SELF) {
      part = facts_;
      return S_OK;
    }
    if (child.lVal < 0 || static_cast<std::size_t>(child.lVal) > facts_->AccessibleChildren())
      return E_INVALIDARG;
    part = facts_->AccessibleChild(static_cast<std::size_t>(child.lVal));
    return part ? S_OK : E_INVALIDARG;
  }

  // A child number as readers take it: itself as CHILDID_SELF, a child as its object.
  HRESULT Place(long number, VARIANT* result) const {
    if (number < 0) return S_FALSE;
    if (number == 0) {
      result->vt = VT_I4;
      result->lVal = CHILDID_SELF;
      return S_OK;
    }
    AccessibleFacts* part = facts_->AccessibleChild(static_cast<std::size_t>(number));
    if (!part) return S_FALSE;
    result->vt = VT_DISPATCH;
    result->pdispVal = part->AccessibleObject();
    result->pdispVal->AddRef();
    return S_OK;
  }

  // Shared by the string properties: resolves the part, calls the given member on it and converts
  // the result. Empty text gives S_FALSE and a null BSTR.
  HRESULT Text(const VARIANT& child, BSTR* text,
               std::string (AccessibleFacts::*fact)() const) const noexcept {
    return Guarded([&]() -> HRESULT {
      if (!text) return E_POINTER;
      *text = nullptr;
      AccessibleFacts* part = nullptr;
      if (HRESULT found = Resolve(child, part); found != S_OK) return found;
      return ToBstr((part->*fact)(), text);
    });
  }

  // The same pattern for role and state, answered as VT_I4; the VARIANT stays VT_EMPTY on any
  // failure.
  HRESULT Number(const VARIANT& child, VARIANT* number,
                 long (AccessibleFacts::*fact)() const) const noexcept {
    return Guarded([&]() -> HRESULT {
      if (!number) return E_POINTER;
      number->vt = VT_EMPTY;
      AccessibleFacts* part = nullptr;
      if (HRESULT found = Resolve(child, part); found != S_OK) return found;
      number->vt = VT_I4;
      number->lVal = (part->*fact)();
      return S_OK;
    });
  }

  // Used for description, help, help topic and shortcut, which no part supplies.
  static HRESULT Nothing(BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    return S_FALSE;
  }

  AccessibleFacts* facts_;
  // The reference held by the handle that created the object.
  ULONG references_ = 1;
};

// Disconnect comes first, so calls arriving while readers still hold the object find no part.
// Release then drops only the handle's reference; readers may keep the object alive after that.
AccessibleHandle::~AccessibleHandle() {
  if (!object_) return;
  object_->Disconnect();
  // Readers in other processes are cut off too, rather than left calling into a dead part.
  CoDisconnectObject(static_cast<IAccessible*>(object_), 0);
  object_->Release();
}

// The facts passed on the first call are kept; later calls return that same object.
IAccessible* AccessibleHandle::Get(AccessibleFacts& facts) {
  if (!object_) object_ = new Accessible(facts);
  return object_;
}

LRESULT AnswerGetObject(AccessibleFacts& facts, WPARAM wparam, LPARAM lparam) {
  // Only the low 32 bits are compared, as OBJID_CLIENT is a negative value that may arrive without
  // sign extension in a 64-bit LPARAM. Other objects get 0, leaving them to the system.
  if (static_cast<DWORD>(lparam) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
  const AccessibilityLibrary library = Library();
  if (!library.lresult_from_object) return 0;
  // LresultFromObject takes its own reference for the reader, so the uncounted pointer from
  // AccessibleObject is enough here.
  return library.lresult_from_object(__uuidof(IAccessible), wparam, facts.AccessibleObject());
}

void NotifyChange(DWORD event, HWND window, long child) {
  // No event is raised without a window, for example before it is created.
  if (window) NotifyWinEvent(event, window, OBJID_CLIENT, child);
}

// For example, position 250 of max 1000 gives 250*100/1000 = 25, so "25%". The division truncates,
// and a max of 0 or less gives "0%".
std::string PercentText(int position, int max) {
  // Positions are thousandths: the product fits an int.
  const int percent = max > 0 ? position * 100 / max : 0;
  return base::Decimal(static_cast<unsigned long>(percent)) + "%";
}

}  // namespace win32
