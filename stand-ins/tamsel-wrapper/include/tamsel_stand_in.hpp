#pragma once
// What the Tamsel wrapper stand-in offers tests besides the wrapper's own
// functions.
//
// Call log: when the environment variable TAMSEL_STAND_IN_LOG names a file,
// every wrapper call appends one line to it: the function's name and its
// arguments separated by blanks (window handles and module handles in
// decimal, texts as given with line feeds written as \n). A UI call of a
// native module method adds "call MODULE.METHOD ARGUMENT" before it and
// "returned DESCRIPTION" after it ("double 0", "string TEXT" or "none").
//
// Drawing: each time the texts of the page that can be seen change, the log
// gets "painted " and those texts, joined by " | ". When the environment
// variable TAMSEL_STAND_IN_PICTURE names a file, every drawing of the view is
// saved there as a 32-bit BMP picture.
//
// UI calls from another process: WM_COPYDATA to the view window with dwData
// `call_tag` and the UTF-8 text "MODULE\nMETHOD\nARGUMENT" calls the method
// with one string argument on the view window's thread; the message returns
// 1 when a registered module with that declared method was found.

#include <cstdint>

#include "tamsel/wrapper.hpp"

#ifndef TAMSEL_API
#define TAMSEL_API
#endif

namespace tamsel_stand_in {
inline constexpr ULONG_PTR call_tag = 0x54534C43;  // "TSLC"
}

extern "C" {

// A bridge value holding `bytes` (any bytes, up to the NUL) as its string.
TAMSEL_API TamselValueHandle tamsel_stand_in_string_value(const char* bytes);
// A value list of `count` string values.
TAMSEL_API TamselValueListHandle tamsel_stand_in_value_list(const char* const* strings, std::uint32_t count);
// The number a value holds; false for a value that holds no number.
TAMSEL_API bool tamsel_stand_in_value_double(TamselValueHandle value, double* number);
// Values and value lists made and not yet destroyed.
TAMSEL_API std::uint32_t tamsel_stand_in_live_values();
// Calls a registered module's declared method with one string argument as
// the UI does, and destroys the result; false when there is no such method.
TAMSEL_API bool tamsel_stand_in_call(const char* module, const char* method, const char* argument);

}  // extern "C"
