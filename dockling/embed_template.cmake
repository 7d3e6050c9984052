# Writes the packed card template as a C++ source that defines TEMPLATE.
# cmake -DINPUT=card.template -DOUTPUT=template_data.cpp -P embed_template.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR length "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from the packed card template; do not edit.
#include \"main/template.hpp\"

namespace dockling {

const std::uint8_t TEMPLATE[${length}] = {
${bytes}};
const std::size_t TEMPLATE_LENGTH = ${length};

}  // namespace dockling
")
