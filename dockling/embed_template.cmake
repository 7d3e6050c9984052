# Writes the packed card template as a C++ source that defines TEMPLATE.
# cmake -DINPUT=card.template -DOUTPUT=template_data.cpp -P embed_template.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/bytes_literal.cmake)
bytes_literal(${INPUT} bytes length)
file(WRITE ${OUTPUT} "// Generated from the packed card template; do not edit.
#include \"main/template.hpp\"

namespace dockling {

const std::uint8_t TEMPLATE[${length}] = {
${bytes}};
const std::size_t TEMPLATE_LENGTH = ${length};

}  // namespace dockling
")
