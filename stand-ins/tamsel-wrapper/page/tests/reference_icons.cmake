# Draws every icon of the card's markup with librsvg, as the reference that
# the page host's drawing is held against: the content of each svg element,
# in the foreground colour the card starts with, goes to OUTPUT_DIR as N.svg
# and, drawn by rsvg-convert at the size its markup gives, N.png; the list
# OUTPUT_DIR/icons.txt has a line "N.png<TAB>MARKUP" for each.
#   cmake -DCARD=card.tml -DOUTPUT_DIR=DIR -DRSVG_CONVERT=PROGRAM -P reference_icons.cmake
file(READ ${CARD} card)
string(REGEX MATCHALL "content=\"<svg[^\"]*\"" contents "${card}")
file(REMOVE_RECURSE ${OUTPUT_DIR})
file(MAKE_DIRECTORY ${OUTPUT_DIR})
set(list "")
set(n 0)
foreach(content IN LISTS contents)
  string(REGEX REPLACE "^content=\"(.*)\"$" "\\1" icon "${content}")
  string(REPLACE "{{foregroundColor}}" "white" icon "${icon}")
  if(icon MATCHES "{{")
    message(FATAL_ERROR "an icon's markup binds more than the foreground colour: ${icon}")
  endif()
  math(EXPR n "${n} + 1")
  file(WRITE ${OUTPUT_DIR}/${n}.svg "${icon}")
  execute_process(COMMAND ${RSVG_CONVERT} --format=png --output=${OUTPUT_DIR}/${n}.png ${OUTPUT_DIR}/${n}.svg
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "rsvg-convert cannot draw ${OUTPUT_DIR}/${n}.svg")
  endif()
  string(APPEND list "${n}.png\t${icon}\n")
endforeach()
if(n EQUAL 0)
  message(FATAL_ERROR "no icon found in ${CARD}")
endif()
file(WRITE ${OUTPUT_DIR}/icons.txt "${list}")
