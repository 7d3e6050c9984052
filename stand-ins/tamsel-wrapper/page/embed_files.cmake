# Writes a C++ source that holds files' bytes, run at build time:
#   cmake -DOUTPUT=out.cpp -DFUNCTION=ns::name -DHEADER=decl.hpp -DFILES="a;b" -P embed_files.cmake
# The source defines `std::span<const tamsel_page::EmbeddedFile> FUNCTION()`,
# declared in HEADER, giving each file's name and bytes in the order given.
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/bytes_literal.cmake)

set(body "// Generated at build time from ${FILES}.\n#include \"${HEADER}\"\n\nnamespace {\n")
set(entries "")
set(index 0)
foreach(file ${FILES})
  bytes_literal(${file} bytes length)
  get_filename_component(name ${file} NAME)
  string(APPEND body "const std::uint8_t file_${index}[] = {\n${bytes}};\n")
  string(APPEND entries "      {\"${name}\", file_${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "}  // namespace\n\n"
  "std::span<const tamsel_page::EmbeddedFile> ${FUNCTION}() {\n"
  "  static const tamsel_page::EmbeddedFile files[] = {\n${entries}  };\n"
  "  return files;\n}\n")
file(WRITE ${OUTPUT}.new "${body}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
