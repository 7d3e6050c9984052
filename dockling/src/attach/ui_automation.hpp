/*
 * Lets the docking pass drive UI Automation through raw COM vtables. The CLSID creates an
 * IUIAutomation, which turns a window handle into an IUIAutomationElement and makes a true
 * condition. The element's FindAll with that condition yields an IUIAutomationElementArray, whose
 * entries are read by index for their bounding rectangles. Every interface derives from IUnknown,
 * so callers own each returned pointer and release it. Calls go through each method's slot
 * position, never its name, so the declarations must match the system's layout exactly.
 */
#pragma once
// The UI Automation client interfaces that the docking pass calls, declared in
// their documented vtable order. Each interface is declared up to the last
// method the pass uses; the methods after it are left out.

#include <windows.h>
#include <oaidl.h>
#include <unknwn.h>

namespace dockling::uia {

// {ff48dba4-60ef-4201-aa87-54103eef594e}
inline constexpr CLSID CLSID_CUIAutomation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
// {30cbe57d-d9d0-452a-ab13-7ac5ac4825ee}
inline constexpr IID IID_IUIAutomation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
// {d22108aa-8ac5-49a5-837b-37bbb3d7591e}
inline constexpr IID IID_IUIAutomationElement = {0xd22108aa, 0x8ac5, 0x49a5, {0x83, 0x7b, 0x37, 0xbb, 0xb3, 0xd7, 0x59, 0x1e}};
// {14314595-b4bc-4055-95f2-58f2e42c9855}
inline constexpr IID IID_IUIAutomationElementArray = {0x14314595, 0xb4bc, 0x4055, {0x95, 0xf2, 0x58, 0xf2, 0xe4, 0x2c, 0x98, 0x55}};
// {352ffba8-0973-437c-a61f-f64cafd81df9}
inline constexpr IID IID_IUIAutomationCondition = {0x352ffba8, 0x0973, 0x437c, {0xa6, 0x1f, 0xf6, 0x4c, 0xaf, 0xd8, 0x1d, 0xf9}};

// Bit flags that callers combine with |. The result is an int, so it must be cast back to
// TreeScope before it can be passed as a scope.
enum TreeScope : int {
  TreeScope_Element = 0x1,
  TreeScope_Children = 0x2,
  TreeScope_Descendants = 0x4,
};

using PROPERTYID = int;
using PATTERNID = int;
using CONTROLTYPEID = int;
using UIA_HWND = void*;

// Interfaces that appear only in the signatures of methods the pass never calls.
struct IUIAutomationCacheRequest;
// These stay incomplete types, which is enough for them to appear as pointer parameters in the
// unused signatures.
struct IUIAutomationTreeWalker;

// None of its own methods are called: a condition is only created, handed to FindAll and released,
// all through IUnknown's slots and the pointer itself.
struct IUIAutomationCondition : IUnknown {};

// Forward declared because the array's GetElement names it before its full declaration below.
struct IUIAutomationElement;

// Its two methods take the slots right after IUnknown's three, and they are the only ones this
// array interface is declared to have.
struct IUIAutomationElementArray : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Length(int* length) = 0;
  // Valid indices run from 0 to the length minus one; the element comes back with a reference the
  // caller owns.
  virtual HRESULT STDMETHODCALLTYPE GetElement(int index, IUIAutomationElement** element) = 0;
};

// Every method before get_CurrentBoundingRectangle is declared though never called, because each
// one occupies a slot. Dropping or reordering any of them moves the bounding rectangle's slot, and
// the call would land on another method.
struct IUIAutomationElement : IUnknown {
  // The first slot after IUnknown's three.
  virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** runtime_id) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindFirst(TreeScope scope, IUIAutomationCondition* condition,
                                              IUIAutomationElement** found) = 0;
  // The only search the pass makes; FindFirst and the BuildCache forms are declared only to hold
  // their places.
  virtual HRESULT STDMETHODCALLTYPE FindAll(TreeScope scope, IUIAutomationCondition* condition,
                                            IUIAutomationElementArray** found) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache(TreeScope scope, IUIAutomationCondition* condition,
                                                        IUIAutomationCacheRequest* cache_request,
                                                        IUIAutomationElement** found) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache(TreeScope scope, IUIAutomationCondition* condition,
                                                      IUIAutomationCacheRequest* cache_request,
                                                      IUIAutomationElementArray** found) = 0;
  virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache(IUIAutomationCacheRequest* cache_request,
                                                      IUIAutomationElement** updated) = 0;
  // PROPERTYID, PATTERNID and CONTROLTYPEID are plain ints, matching the integer identifiers in
  // the COM signatures.
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(PROPERTYID property, VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(PROPERTYID property, BOOL ignore_default,
                                                              VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue(PROPERTYID property, VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValueEx(PROPERTYID property, BOOL ignore_default,
                                                             VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(PATTERNID pattern, REFIID riid, void** object) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCachedPatternAs(PATTERNID pattern, REFIID riid, void** object) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPattern(PATTERNID pattern, IUnknown** object) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCachedPattern(PATTERNID pattern, IUnknown** object) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCachedParent(IUIAutomationElement** parent) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCachedChildren(IUIAutomationElementArray** children) = 0;
  // The Current getters read live values from the provider at call time, unlike the Cached forms,
  // which need a cache request first.
  virtual HRESULT STDMETHODCALLTYPE get_CurrentProcessId(int* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentControlType(CONTROLTYPEID* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentLocalizedControlType(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentAcceleratorKey(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentAccessKey(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentHasKeyboardFocus(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentIsKeyboardFocusable(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentIsEnabled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentAutomationId(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentClassName(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentHelpText(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentCulture(int* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentIsControlElement(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentIsContentElement(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentIsPassword(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentNativeWindowHandle(UIA_HWND* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentItemType(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentIsOffscreen(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentOrientation(int* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentFrameworkId(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentIsRequiredForForm(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentItemStatus(BSTR* value) = 0;
  // The last declared slot and the one the pass reads: a RECT in screen coordinates, of which only
  // right is used.
  virtual HRESULT STDMETHODCALLTYPE get_CurrentBoundingRectangle(RECT* value) = 0;
};

// Like the element, declared in full up to CreateTrueCondition so that the two methods used land
// in their slots.
struct IUIAutomation : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CompareElements(IUIAutomationElement* first, IUIAutomationElement* second,
                                                    BOOL* same) = 0;
  virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds(SAFEARRAY* first, SAFEARRAY* second, BOOL* same) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRootElement(IUIAutomationElement** root) = 0;
  // UIA_HWND is void*, so an HWND converts implicitly when the task list handle is passed.
  virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(UIA_HWND hwnd, IUIAutomationElement** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromPoint(POINT point, IUIAutomationElement** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(IUIAutomationElement** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRootElementBuildCache(IUIAutomationCacheRequest* cache_request,
                                                             IUIAutomationElement** root) = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromHandleBuildCache(UIA_HWND hwnd, IUIAutomationCacheRequest* cache_request,
                                                                IUIAutomationElement** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromPointBuildCache(POINT point, IUIAutomationCacheRequest* cache_request,
                                                               IUIAutomationElement** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFocusedElementBuildCache(IUIAutomationCacheRequest* cache_request,
                                                                IUIAutomationElement** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker(IUIAutomationCondition* condition,
                                                     IUIAutomationTreeWalker** walker) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker(IUIAutomationTreeWalker** walker) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContentViewWalker(IUIAutomationTreeWalker** walker) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker(IUIAutomationTreeWalker** walker) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RawViewCondition(IUIAutomationCondition** condition) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ControlViewCondition(IUIAutomationCondition** condition) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContentViewCondition(IUIAutomationCondition** condition) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateCacheRequest(IUIAutomationCacheRequest** cache_request) = 0;
  // Yields a condition that every element satisfies, so FindAll with it returns the whole scope.
  virtual HRESULT STDMETHODCALLTYPE CreateTrueCondition(IUIAutomationCondition** condition) = 0;
};

}  // namespace dockling::uia
