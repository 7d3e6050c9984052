// The in-process server's exports: the class object of CLSID_CUIAutomation.

#include "objects.hpp"

namespace uia_stand_in {
namespace {

// Class object for CLSID_CUIAutomation, handing out IClassFactory and making one automation object
// per CreateInstance.
class Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      // No AddRef here, which matches the fixed counts below.
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is a static object that lives as long as the DLL.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // new_automation returns one reference, QueryInterface adds the caller's, and Release drops
    // the creator's; when the query fails, that Release destroys the object and *out stays null.
    IUIAutomation* automation = new_automation();
    HRESULT result = automation->QueryInterface(riid, out);
    automation->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    // A lock counts as a live object, so a locked server keeps DllCanUnloadNow at S_FALSE.
    live_objects() += lock ? 1 : -1;
    return S_OK;
  }
};

Factory factory;

}  // namespace
}  // namespace uia_stand_in

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, dockling::uia::CLSID_CUIAutomation)) return CLASS_E_CLASSNOTAVAILABLE;
  return uia_stand_in::factory.QueryInterface(riid, out);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  // S_OK only when no counted object is alive and no lock is held.
  return uia_stand_in::live_objects() == 0 ? S_OK : S_FALSE;
}
