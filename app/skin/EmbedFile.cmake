# cmake -DINPUT=<file> -DOUTPUT=<unit.cpp> -DSYMBOL=<Name> -P EmbedFile.cmake
#
# Writes a C++ unit that holds the bytes of a file made by the build, so the program needs no data
# file beside it at run time:
#   extern const unsigned char <Name>Data[];   // the bytes
#   extern const std::size_t <Name>Size;       // how many
# The unit is rewritten only when the bytes change, so an unchanged file compiles nothing again.
foreach(v INPUT OUTPUT SYMBOL)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "EmbedFile.cmake needs -D${v}=...")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line (CMake's expressions know no counted repeats).
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)

set(unit "// Made by the build from ${name}; edit the sources it is made from, not this file.
#include <cstddef>

extern const unsigned char ${SYMBOL}Data[];
extern const std::size_t ${SYMBOL}Size;

const unsigned char ${SYMBOL}Data[${size}] = {
${bytes}
};
const std::size_t ${SYMBOL}Size = ${size};
")

if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL unit)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${unit}")
