#pragma once
// The stand-in's COM objects: the automation object, window elements, the
// true condition and element arrays. An element is a window; its bounding
// rectangle is the window rectangle (unless the taskbar that holds it makes
// the read fail, see unreadable.hpp), and the elements below it are all its
// descendant windows.

#include <atomic>
#include <vector>

#include <windows.h>

#include "attach/ui_automation.hpp"

namespace uia_stand_in {

using namespace dockling::uia;

// Reference counting and QueryInterface for one interface beside IUnknown.
template <class Interface>
class Object : public Interface {
 public:
  Object(REFIID iid) : iid_(iid) {}
  virtual ~Object() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid_)) {
      *out = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  IID iid_;
  std::atomic<ULONG> references_{1};
};

IUIAutomation* new_automation();
IUIAutomationElement* new_element(HWND hwnd);
IUIAutomationCondition* new_true_condition();
IUIAutomationElementArray* new_element_array(std::vector<HWND> windows);

// Objects alive in this DLL, for DllCanUnloadNow.
std::atomic<long>& live_objects();

}  // namespace uia_stand_in
