#pragma once
// The page runtime's rendered tree (Tamsel.tree()) copied out of Duktape.

#include "duktape.h"
#include "tamsel_page/element.hpp"

namespace tamsel_page {

// Reads the element object at `index` and everything below it.
Element read_element(duk_context* ctx, duk_idx_t index);

}  // namespace tamsel_page
