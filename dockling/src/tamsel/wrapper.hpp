#pragma once
// The functions of the Tamsel UI framework's wrapper library, tamsel_wrapper.
// C calling convention; texts are NUL-terminated UTF-8 and stay the caller's;
// handles are pointer-sized, and 0 means none for values and value lists.

#include <cstddef>
#include <cstdint>

#include <windows.h>

#ifndef TAMSEL_API
#define TAMSEL_API
#endif

extern "C" {

typedef struct TamselViewOpaque* TamselViewHandle;
typedef struct TamselModuleOpaque* TamselModuleHandle;
typedef struct TamselValueOpaque* TamselValueHandle;
typedef struct TamselValueListOpaque* TamselValueListHandle;

// Notifications of the view to its client; the client's context comes first.
typedef void (*TamselViewCallback)(void* context);

// The record a view is created with; it must stay in place while the view lives.
struct TamselViewClientRecord {
  void* context;
  TamselViewCallback callback_1;
  TamselViewCallback callback_2;
  TamselViewCallback callback_3;
  TamselViewCallback callback_4;
};

// Called when the UI calls a method of a native module; the callee owns the
// argument list, the library owns the returned value (0 for none).
typedef TamselValueHandle (*TamselDispatchCallback)(void* user_data, const char* method,
                                                    TamselValueListHandle arguments);

TAMSEL_API TamselViewHandle rs_tamsel_view_create(TamselViewClientRecord* client, std::uint32_t width,
                                                  std::uint32_t height);
TAMSEL_API void rs_tamsel_view_attach_to(TamselViewHandle view, HWND window);
TAMSEL_API void rs_tamsel_view_update_size(TamselViewHandle view, std::uint32_t width, std::uint32_t height,
                                           double scale_factor);
TAMSEL_API void rs_tamsel_view_load_template_from_data(TamselViewHandle view, const std::uint8_t* data,
                                                       std::size_t length);
TAMSEL_API HWND rs_tamsel_view_get_native_handle(TamselViewHandle view);
TAMSEL_API void rs_tamsel_view_on_enter_foreground(TamselViewHandle view);
TAMSEL_API void rs_tamsel_view_send_global_event(TamselViewHandle view, const char* name, const char* parameters);

TAMSEL_API TamselModuleHandle rs_bridge_module_create(const char* name, void* user_data,
                                                      TamselDispatchCallback dispatch);
TAMSEL_API void rs_bridge_module_add_method(TamselModuleHandle module, const char* name);
TAMSEL_API void rs_bridge_module_register_to_env(TamselModuleHandle module);

TAMSEL_API TamselValueHandle rs_bridge_value_list_get(TamselValueListHandle list, std::uint32_t index);
TAMSEL_API const char* rs_bridge_value_get_string(TamselValueHandle value);
TAMSEL_API void rs_bridge_value_destroy(TamselValueHandle value);
TAMSEL_API void rs_bridge_value_list_destroy(TamselValueListHandle list);
TAMSEL_API TamselValueHandle rs_bridge_value_create_double(double number);

}  // extern "C"
