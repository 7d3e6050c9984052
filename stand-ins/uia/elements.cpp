/*
 * Presents windows as UI Automation elements: an element's bounding rectangle is its window's
 * rectangle, and FindAll over children and descendants returns an array of every descendant
 * window. The array makes a new element on each GetElement call. Each object comes back holding
 * one reference, which its receiver must release. Both classes add themselves to live_objects
 * while they exist. A rectangle read can also be made to fail on purpose: told_to_fail reads a
 * count from a property on the element's root window and posts a message to that window for each
 * forced failure. The element's other methods return E_NOTIMPL.
 */
#include <atomic>
#include <utility>

#include "objects.hpp"
#include "unreadable.hpp"

namespace uia_stand_in {
namespace {

// EnumChildWindows callback: the LPARAM carries the vector being filled, and returning TRUE keeps
// the enumeration going, so every descendant window is appended, not only direct children.
BOOL CALLBACK collect(HWND hwnd, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}

// Whether the taskbar that holds the window wants this read to fail; it is
// told of each one that does.
bool told_to_fail(HWND hwnd) {
  // GA_ROOT walks up to the top-level window, so the property is found even when the element is a
  // deeply nested child.
  HWND taskbar = GetAncestor(hwnd, GA_ROOT);
  // The property's handle value is the count N; a window without the property gives 0, which turns
  // forced failures off.
  auto every = reinterpret_cast<UINT_PTR>(GetPropW(taskbar, unreadable_property));
  if (every == 0) return false;
  // One counter shared by every element and thread in this process, whichever root window the
  // reads come from; it only advances while some N is set.
  static std::atomic<UINT_PTR> reads{0};
  // With N = 3, reads 1 and 2 succeed, read 3 fails, reads 4 and 5 succeed, read 6 fails, and so
  // on.
  if (++reads % every != 0) return false;
  // Posting returns at once without waiting for the window's thread to handle the message.
  PostMessageW(taskbar, read_failed_message(), 0, 0);
  return true;
}

// A window as an element: FindAll and the bounding rectangle; the rest is not needed.
class Element final : public Object<IUIAutomationElement> {
 public:
  // Object starts the count at one reference, owned by whoever called new_element; the live count
  // keeps DllCanUnloadNow at S_FALSE until the element is destroyed.
  explicit Element(HWND hwnd) : Object(IID_IUIAutomationElement), hwnd_(hwnd) { ++live_objects(); }
  ~Element() override { --live_objects(); }

  HRESULT STDMETHODCALLTYPE FindAll(TreeScope scope, IUIAutomationCondition* condition,
                                    IUIAutomationElementArray** found) override {
    if (!found) return E_POINTER;
    *found = nullptr;
    // Only the docking pass's query: every element below this one.
    if (scope != (TreeScope_Children | TreeScope_Descendants) || !condition) return E_INVALIDARG;
    // The condition is only checked for presence; it is not evaluated, so any non-null condition
    // matches every descendant window.
    std::vector<HWND> windows;
    EnumChildWindows(hwnd_, collect, reinterpret_cast<LPARAM>(&windows));
    *found = new_element_array(std::move(windows));
    // S_OK also when no child window exists; the array then has length 0.
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CurrentBoundingRectangle(RECT* value) override {
    if (!value) return E_POINTER;
    // told_to_fail runs only after GetWindowRect succeeds, so reads of vanished windows do not
    // advance the counter; on a forced failure *value already holds the real rectangle, but the
    // caller is told the element is gone.
    if (!GetWindowRect(hwnd_, value) || told_to_fail(hwnd_)) return UIA_E_ELEMENTNOTAVAILABLE_;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SetFocus() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE FindFirst(TreeScope, IUIAutomationCondition*, IUIAutomationElement**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE FindFirstBuildCache(TreeScope, IUIAutomationCondition*, IUIAutomationCacheRequest*, IUIAutomationElement**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE FindAllBuildCache(TreeScope, IUIAutomationCondition*, IUIAutomationCacheRequest*, IUIAutomationElementArray**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE BuildUpdatedCache(IUIAutomationCacheRequest*, IUIAutomationElement**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(PROPERTYID, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(PROPERTYID, BOOL, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCachedPropertyValue(PROPERTYID, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCachedPropertyValueEx(PROPERTYID, BOOL, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(PATTERNID, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCachedPatternAs(PATTERNID, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCurrentPattern(PATTERNID, IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCachedPattern(PATTERNID, IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCachedParent(IUIAutomationElement**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCachedChildren(IUIAutomationElementArray**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentProcessId(int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentControlType(CONTROLTYPEID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentLocalizedControlType(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentAcceleratorKey(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentAccessKey(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentHasKeyboardFocus(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentIsKeyboardFocusable(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentIsEnabled(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentAutomationId(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentClassName(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentHelpText(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentCulture(int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentIsControlElement(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentIsContentElement(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentIsPassword(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentNativeWindowHandle(UIA_HWND*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentItemType(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentIsOffscreen(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentOrientation(int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentFrameworkId(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentIsRequiredForForm(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurrentItemStatus(BSTR*) override { return E_NOTIMPL; }

 private:
  // UIA_E_ELEMENTNOTAVAILABLE: the window has gone.
  static constexpr HRESULT UIA_E_ELEMENTNOTAVAILABLE_ = static_cast<HRESULT>(0x80040201);
  // Not owned: the window may be destroyed while the element lives, and GetWindowRect then fails.
  HWND hwnd_;
};

// A snapshot of the windows one FindAll found; windows created or destroyed later do not change
// it.
class ElementArray final : public Object<IUIAutomationElementArray> {
 public:
  explicit ElementArray(std::vector<HWND> windows)
      : Object(IID_IUIAutomationElementArray), windows_(std::move(windows)) {
    ++live_objects();
  }
  ~ElementArray() override { --live_objects(); }

  HRESULT STDMETHODCALLTYPE get_Length(int* length) override {
    if (!length) return E_POINTER;
    *length = static_cast<int>(windows_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetElement(int index, IUIAutomationElement** element) override {
    if (!element) return E_POINTER;
    *element = nullptr;
    // For a length of 2, indices 0 and 1 succeed, while -1 and 2 give E_INVALIDARG with *element
    // left null.
    if (index < 0 || index >= static_cast<int>(windows_.size())) return E_INVALIDARG;
    *element = new_element(windows_[static_cast<std::size_t>(index)]);
    // Two calls with the same index return two distinct elements, each to be released on its own.
    return S_OK;
  }

 private:
  std::vector<HWND> windows_;
};

}  // namespace

// Each new object already holds one reference for the caller.
IUIAutomationElement* new_element(HWND hwnd) { return new Element(hwnd); }
IUIAutomationElementArray* new_element_array(std::vector<HWND> windows) { return new ElementArray(std::move(windows)); }

}  // namespace uia_stand_in
