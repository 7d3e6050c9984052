// A host that loads wisp_js.node and calls its registration the way a
// JavaScript host would, for the two set-up failures that a real node.exe
// cannot show: built with NODE_API_VERSION it exports every Node-API function
// the addon looks up, as stubs, and reports that version; built without it
// it exports none.
//
//   fake_node_host ADDON   prints "registration returned exports" when the
//                          addon handed back the exports untouched, and
//                          "other Node-API calls: N"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "napi/function_names.hpp"
#include "wisp/wide.hpp"

namespace {
int other_calls = 0;
}

#ifdef NODE_API_VERSION
// Every function returns napi_generic_failure (9) and is counted, except
// napi_get_version, which stores the version and returns napi_ok (0).
#define FAKE_NODE_API_STUB(name)                                               \
  extern "C" __declspec(dllexport) int name(void*, void* result, ...) {        \
    if (std::string_view(#name) == "napi_get_version") {                       \
      *static_cast<std::uint32_t*>(result) = NODE_API_VERSION;                 \
      return 0;                                                                \
    }                                                                          \
    ++other_calls;                                                             \
    return 9;                                                                  \
  }
WISP_JS_NODE_API_FUNCTIONS(FAKE_NODE_API_STUB)
#endif

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fake_node_host ADDON\n");
    return 2;
  }
  HMODULE addon = LoadLibraryW(wisp::widen(argv[1]).c_str());
  if (addon == nullptr) {
    std::fprintf(stderr, "cannot load %s (os error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  using Register = void* (*)(void* env, void* exports);
  auto register_module = reinterpret_cast<Register>(reinterpret_cast<void (*)()>(GetProcAddress(addon, "napi_register_module_v1")));
  if (register_module == nullptr) {
    std::fprintf(stderr, "the addon exports no napi_register_module_v1\n");
    return 1;
  }
  int env = 0;
  int exports = 0;
  void* returned = register_module(&env, &exports);
  std::fflush(stderr);
  if (returned == &exports) std::printf("registration returned exports\n");
  std::printf("other Node-API calls: %d\n", other_calls);
  return 0;
}
