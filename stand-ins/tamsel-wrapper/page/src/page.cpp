/*
 * Runs a page inside a Duktape heap that holds the built-in runtime scripts. The scripts reach C++
 * only through native functions handed to Tamsel.onConsole, Tamsel.onRender and
 * Tamsel.registerModule, and those functions find the Page through the heap's allocator user data.
 * Each render replaces the element tree and discards the cached layout. layout() rebuilds the
 * layout lazily in CSS pixels, and a viewport change also discards it. Mouse input arrives in
 * device pixels; it is scaled to CSS pixels, hit-tested, and passed to Tamsel.mouse or
 * Tamsel.hover by element id.
 */
#include "tamsel_page/page.hpp"

#include <string_view>

#include "duk_script.h"
#include "gdiplus.hpp"
#include "gdiplus_text.hpp"
#include "paint.hpp"
#include "runtime_scripts.hpp"
#include "tree_reader.hpp"

namespace tamsel_page {

// The Duktape heap and what the runtime's hooks reach through it.
struct Page::Heap {
  // The Heap itself is the allocator user data, so the static callbacks can find the Page through
  // page_of.
  explicit Heap(Page& owner) : page(owner), ctx(duk_create_heap(nullptr, nullptr, nullptr, this, nullptr)) {}
  ~Heap() {
    if (ctx) duk_destroy_heap(ctx);
  }

  static Page& page_of(duk_context* ctx) {
    duk_memory_functions functions;
    duk_get_memory_functions(ctx, &functions);
    return static_cast<Heap*>(functions.udata)->page;
  }

  // invoke(module, method, argumentsArray) of Tamsel.registerModule.
  static duk_ret_t native_call(duk_context* ctx) {
    Page& page = page_of(ctx);
    // Arguments 0 and 1 are taken as strings, whatever their type. A non-array third argument
    // gives an empty argument list.
    NativeCall call{duk_safe_to_string(ctx, 0), duk_safe_to_string(ctx, 1), {}};
    duk_size_t count = duk_is_array(ctx, 2) ? duk_get_length(ctx, 2) : 0;
    for (duk_size_t i = 0; i < count; ++i) {
      duk_get_prop_index(ctx, 2, static_cast<duk_uarridx_t>(i));
      call.arguments.push_back(duk_safe_to_string(ctx, -1));
      duk_pop(ctx);
    }
    // A number or string result is returned to the script; anything else, including a missing
    // hook, returns undefined.
    NativeResult result = page.hooks_.native_call ? page.hooks_.native_call(call) : NativeResult{};
    if (auto* number = std::get_if<double>(&result)) {
      duk_push_number(ctx, *number);
      return 1;
    }
    if (auto* text = std::get_if<std::string>(&result)) {
      duk_push_lstring(ctx, text->data(), text->size());
      return 1;
    }
    return 0;
  }

  static duk_ret_t console_line(duk_context* ctx) {
    Page& page = page_of(ctx);
    if (page.hooks_.console_line) page.hooks_.console_line(duk_safe_to_string(ctx, 0));
    return 0;
  }

  static duk_ret_t rendered(duk_context* ctx) {
    Page& page = page_of(ctx);
    // A new tree makes the cached layout stale, so it is reset before the hook runs.
    page.tree_ = read_element(ctx, 0);
    page.placed_.reset();
    if (page.hooks_.rendered) page.hooks_.rendered();
    return 0;
  }

  Page& page;
  duk_context* ctx;
  // The destructor body destroys the heap first, then text, then this session. That order keeps
  // GDI+ started while GdiplusText frees its objects.
  GdiplusSession gdiplus;
  GdiplusText text;
};

namespace {

// Wrapping the span selects the push overload that makes a Duktape buffer rather than a string.
struct Bytes {
  std::span<const std::uint8_t> bytes;
};

struct Native {
  duk_c_function function;
  duk_idx_t arguments;
};

void push(duk_context* ctx, std::string_view text) { duk_push_lstring(ctx, text.data(), text.size()); }
void push(duk_context* ctx, const std::string& text) { push(ctx, std::string_view{text}); }
void push(duk_context* ctx, const char* text) { duk_push_string(ctx, text); }
void push(duk_context* ctx, int number) { duk_push_int(ctx, number); }
void push(duk_context* ctx, const Bytes& b) { duk_script_push_bytes(ctx, b.bytes.data(), b.bytes.size()); }
void push(duk_context* ctx, const Native& n) { duk_push_c_function(ctx, n.function, n.arguments); }
// Pushes a script array with the strings in order at indices 0 up to n−1.
void push(duk_context* ctx, const std::vector<std::string>& texts) {
  duk_idx_t array = duk_push_array(ctx);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    push(ctx, texts[i]);
    duk_put_prop_index(ctx, array, static_cast<duk_uarridx_t>(i));
  }
}

}  // namespace

Page::Page(PageHooks hooks) : hooks_(std::move(hooks)), heap_(std::make_unique<Heap>(*this)) {}

Page::~Page() = default;

wisp::Result<std::unique_ptr<Page>> Page::create(PageHooks hooks) {
  std::unique_ptr<Page> page(new Page(std::move(hooks)));
  duk_context* ctx = page->heap_->ctx;
  // A failed heap creation can only be detected here, after construction.
  if (!ctx) return wisp::Error("cannot create a Duktape heap for the page");
  for (const auto& script : runtime_scripts()) {
    std::string name(script.name);
    // Scripts run in order, and the first failure stops creation with its message. Success leaves
    // a result on the stack, which is popped.
    if (duk_script_run(ctx, reinterpret_cast<const char*>(script.bytes.data()), script.bytes.size(), name.c_str())) {
      wisp::Error error(duk_get_string(ctx, -1));
      duk_pop(ctx);
      return std::move(error).context("the page runtime's " + name + " failed");
    }
    duk_pop(ctx);
  }
  // The callbacks are installed only after the scripts have defined Tamsel.
  if (auto done = page->call_runtime("onConsole", Native{Heap::console_line, 1}); !done) return done.error();
  if (auto done = page->call_runtime("onRender", Native{Heap::rendered, 1}); !done) return done.error();
  return page;
}

template <class... Args>
wisp::Result<void> Page::call_runtime(const char* function, const Args&... args) {
  duk_context* ctx = heap_->ctx;
  duk_get_global_string(ctx, "Tamsel");
  duk_push_string(ctx, function);
  (push(ctx, args), ...);
  constexpr duk_idx_t count = sizeof...(Args);
  if (duk_pcall_prop(ctx, -2 - count, count) != DUK_EXEC_SUCCESS) {
    duk_script_error_text(ctx);
    wisp::Error error(duk_get_string(ctx, -1));
    duk_pop_2(ctx);
    return std::move(error).context(std::string("Tamsel.") + function + " failed");
  }
  duk_pop_2(ctx);
  return {};
}

wisp::Result<void> Page::register_module(const std::string& name, const std::vector<std::string>& methods) {
  // The native function receives three arguments: module, method and the argument array.
  return call_runtime("registerModule", name, methods, Native{Heap::native_call, 3});
}

wisp::Result<void> Page::load(std::span<const std::uint8_t> block) { return call_runtime("load", Bytes{block}); }

wisp::Result<void> Page::emit(const std::string& name, const std::string& params_json) {
  return call_runtime("emit", name, params_json);
}

void Page::set_viewport(Viewport viewport) {
  viewport_ = viewport;
  placed_.reset();
}

std::optional<std::string> Page::element_at(POINT point) {
  // A non-positive scale counts as 1, and device pixels are divided by it to get CSS pixels.
  double scale = viewport_.scale > 0 ? viewport_.scale : 1.0;
  const Placed* hit = hit_test(layout(), {point.x / scale, point.y / scale});
  if (!hit) return std::nullopt;
  return hit->element->id;
}

wisp::Result<void> Page::press(Press press, POINT point, int button) {
  auto id = element_at(point);
  // A press that lands on no element is ignored and reports success.
  if (!id) return {};
  return call_runtime("mouse", press == Press::down ? "mousedown" : "mouseup", *id, button);
}

wisp::Result<void> Page::hover(std::optional<POINT> point) {
  std::optional<std::string> id = point ? element_at(*point) : std::nullopt;
  // An empty id tells the runtime that nothing is hovered.
  return call_runtime("hover", id.value_or(""));
}

const Element* Page::tree() const { return tree_ ? &*tree_ : nullptr; }

const std::vector<Placed>& Page::layout() {
  // The layout is rebuilt only after a render or a viewport change. The measuring lambda captures
  // the heap's text by reference and lives only for this call.
  if (!placed_) {
    double scale = viewport_.scale > 0 ? viewport_.scale : 1.0;
    SizeF size{viewport_.width / scale, viewport_.height / scale};
    GdiplusText& text = heap_->text;
    placed_ = tree_ ? lay_out(*tree_, size,
                              [&text](std::string_view s, const TextStyle& style) { return text.measure(s, style); })
                    : std::vector<Placed>{};
  }
  return *placed_;
}

std::vector<std::string> Page::paint(HDC dc) {
  // Painting uses the same cached layout and returns the texts that could be seen.
  return paint_page(dc, layout(), viewport_.scale > 0 ? viewport_.scale : 1.0, heap_->text);
}

}  // namespace tamsel_page
