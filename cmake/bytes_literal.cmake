# bytes_literal(FILE OUT OUT_LENGTH): the bytes of FILE as the body of a C++
# array initialiser ("0x..," sixteen to a line) in OUT, their count in
# OUT_LENGTH. For build-time scripts that embed files into sources.
function(bytes_literal file out out_length)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR length "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  set(${out} "${bytes}" PARENT_SCOPE)
  set(${out_length} ${length} PARENT_SCOPE)
endfunction()
