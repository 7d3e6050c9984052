#include "wisp/utf8.hpp"
