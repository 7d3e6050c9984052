/*
 * Finds the taskbar's task list window and measures how far its task buttons reach. It asks UI
 * Automation for every element under that window and takes the largest right edge. Each COM object
 * is held in a ComRef, so every early return releases whatever was acquired before it.
 */
#include "attach/task_buttons.hpp"

#include <algorithm>

#include <objbase.h>

#include "attach/com_ref.hpp"
#include "attach/ui_automation.hpp"

namespace dockling {

HWND find_task_list(HWND band) {
  // FindWindowExW looks only at direct children, so the task list must sit two levels below the
  // band: band, then task switcher, then task list.
  HWND task_switcher = FindWindowExW(band, nullptr, L"MSTaskSwWClass", nullptr);
  // Without a parent the search would go over the top-level windows.
  if (!task_switcher) return nullptr;
  return FindWindowExW(task_switcher, nullptr, L"MSTaskListWClass", nullptr);
}

std::optional<std::int32_t> task_buttons_right(HWND task_list) {
  ComRef<uia::IUIAutomation> automation;
  if (FAILED(CoCreateInstance(uia::CLSID_CUIAutomation, nullptr, CLSCTX_ALL, uia::IID_IUIAutomation,
                              automation.put_void())) ||
      !automation)
    return std::nullopt;
  ComRef<uia::IUIAutomationElement> list_element;
  if (FAILED(automation->ElementFromHandle(task_list, list_element.put())) || !list_element) return std::nullopt;
  ComRef<uia::IUIAutomationCondition> condition;
  if (FAILED(automation->CreateTrueCondition(condition.put())) || !condition) return std::nullopt;
  ComRef<uia::IUIAutomationElementArray> found;
  // A true condition with children and descendants in scope returns every element in the subtree
  // under the list, not only the buttons.
  if (FAILED(list_element->FindAll(static_cast<uia::TreeScope>(uia::TreeScope_Children | uia::TreeScope_Descendants),
                                   condition.get(), found.put())) ||
      !found)
    return std::nullopt;
  int length = 0;
  if (FAILED(found->get_Length(&length))) return std::nullopt;

  // Starting at 0 clamps the result. With no elements, or only edges left of 0, the answer is 0;
  // right edges of 400 and 460 give 460.
  std::int32_t max_right = 0;
  for (int i = 0; i < length; ++i) {
    ComRef<uia::IUIAutomationElement> element;
    // One unreadable element fails the whole measure rather than giving a partial edge.
    if (FAILED(found->GetElement(i, element.put())) || !element) return std::nullopt;
    RECT rect{};
    if (FAILED(element->get_CurrentBoundingRectangle(&rect))) return std::nullopt;
    max_right = std::max<std::int32_t>(max_right, rect.right);
  }
  return max_right;
}

}  // namespace dockling
