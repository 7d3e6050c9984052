/*
 * Provides a minimal UI Automation entry object and a condition object. Automation answers
 * ElementFromHandle with an element from new_element for any existing window, and
 * CreateTrueCondition with a new Condition; its other methods return E_NOTIMPL. Both classes raise
 * a shared live-object counter when constructed and lower it when destroyed, so the counter shows
 * how many are not yet released.
 */
#include "objects.hpp"

namespace uia_stand_in {
namespace {

class Condition final : public Object<IUIAutomationCondition> {
 public:
  // IUIAutomationCondition adds nothing to IUnknown, so this object only needs to be counted.
  Condition() : Object(IID_IUIAutomationCondition) { ++live_objects(); }
  ~Condition() override { --live_objects(); }
};

// Serves ElementFromHandle and CreateTrueCondition; the rest is not needed.
class Automation final : public Object<IUIAutomation> {
 public:
  Automation() : Object(IID_IUIAutomation) { ++live_objects(); }
  ~Automation() override { --live_objects(); }

  HRESULT STDMETHODCALLTYPE ElementFromHandle(UIA_HWND hwnd, IUIAutomationElement** element) override {
    if (!element) return E_POINTER;
    *element = nullptr;
    // A null handle or one that is not an existing window gives E_INVALIDARG instead of an
    // element.
    if (!hwnd || !IsWindow(static_cast<HWND>(hwnd))) return E_INVALIDARG;
    *element = new_element(static_cast<HWND>(hwnd));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateTrueCondition(IUIAutomationCondition** condition) override {
    if (!condition) return E_POINTER;
    *condition = new_true_condition();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE CompareElements(IUIAutomationElement*, IUIAutomationElement*, BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CompareRuntimeIds(SAFEARRAY*, SAFEARRAY*, BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRootElement(IUIAutomationElement**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ElementFromPoint(POINT, IUIAutomationElement**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFocusedElement(IUIAutomationElement**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRootElementBuildCache(IUIAutomationCacheRequest*, IUIAutomationElement**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ElementFromHandleBuildCache(UIA_HWND, IUIAutomationCacheRequest*, IUIAutomationElement**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ElementFromPointBuildCache(POINT, IUIAutomationCacheRequest*, IUIAutomationElement**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFocusedElementBuildCache(IUIAutomationCacheRequest*, IUIAutomationElement**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateTreeWalker(IUIAutomationCondition*, IUIAutomationTreeWalker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ControlViewWalker(IUIAutomationTreeWalker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ContentViewWalker(IUIAutomationTreeWalker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_RawViewWalker(IUIAutomationTreeWalker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_RawViewCondition(IUIAutomationCondition**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ControlViewCondition(IUIAutomationCondition**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ContentViewCondition(IUIAutomationCondition**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateCacheRequest(IUIAutomationCacheRequest**) override { return E_NOTIMPL; }
};

}  // namespace

IUIAutomation* new_automation() { return new Automation(); }
IUIAutomationCondition* new_true_condition() { return new Condition(); }

std::atomic<long>& live_objects() {
  // Function-local, so it is initialised before any constructor touches it, whatever the order of
  // static initialisation.
  static std::atomic<long> count{0};
  return count;
}

}  // namespace uia_stand_in
