#pragma once
// A page host: the page runtime (template.js, style.js, page.js, built in) in
// a Duktape heap of its own, running one packed page. It delivers global
// events and pointer input, calls back into C++ for native module methods,
// console lines and renders, lays the rendered tree out and paints it with
// GDI+. One thread uses a page: every call, and every hook it makes, happens
// on that thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <windows.h>

#include "tamsel_page/element.hpp"
#include "tamsel_page/layout.hpp"
#include "wisp/error.hpp"

namespace tamsel_page {

// A call of NativeModules[module][method](...) by the page; each argument in
// its string form.
struct NativeCall {
  std::string module;
  std::string method;
  std::vector<std::string> arguments;
};

// What a native method gives back to the page: undefined, a number or a text.
using NativeResult = std::variant<std::monostate, double, std::string>;

struct PageHooks {
  std::function<NativeResult(const NativeCall&)> native_call;
  std::function<void(const std::string&)> console_line;
  // The page has rendered a new tree: what is drawn has changed.
  std::function<void()> rendered;
};

enum class Press { down, up };

// The view's size in device pixels and its device pixels per CSS pixel.
struct Viewport {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double scale = 1.0;
};

class Page {
 public:
  static wisp::Result<std::unique_ptr<Page>> create(PageHooks hooks);
  ~Page();
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // Makes NativeModules[name] with these methods; before `load`.
  wisp::Result<void> register_module(const std::string& name, const std::vector<std::string>& methods);
  // Runs the packed page: its script, the first render and its onReady.
  wisp::Result<void> load(std::span<const std::uint8_t> block);
  // Global event; `params_json` is the JSON text of an array whose elements
  // the listeners get as arguments.
  wisp::Result<void> emit(const std::string& name, const std::string& params_json);

  void set_viewport(Viewport viewport);
  Viewport viewport() const { return viewport_; }

  // Pointer input at a point in device pixels relative to the view's
  // top-left corner. A press goes to the element under the point and its
  // ancestors ("mousedown" or "mouseup"; button 1 left, 2 right); hovering
  // marks the element under the point, and nothing marks that the pointer
  // has left the view.
  wisp::Result<void> press(Press press, POINT point, int button);
  wisp::Result<void> hover(std::optional<POINT> point);

  // The tree of the last render; null before the first.
  const Element* tree() const;
  // That tree laid out for the viewport.
  const std::vector<Placed>& layout();
  // Draws the text and icons of the layout; the background is the caller's.
  // Gives the texts that can be seen, in document order.
  std::vector<std::string> paint(HDC dc);

 private:
  struct Heap;
  explicit Page(PageHooks hooks);
  template <class... Args>
  wisp::Result<void> call_runtime(const char* function, const Args&... args);
  std::optional<std::string> element_at(POINT point);

  PageHooks hooks_;
  std::unique_ptr<Heap> heap_;
  Viewport viewport_;
  std::optional<Element> tree_;
  std::optional<std::vector<Placed>> placed_;
};

}  // namespace tamsel_page
