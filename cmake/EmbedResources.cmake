# Turns each file given into a byte array in one generated C++ source, together with
# a table that maps the resource name (the file name with '.' replaced by '_',
# prefixed "RC_") to its bytes. Run as a script at build time:
#   cmake -DOUTPUT=out.cpp -DINPUTS="a|b" -P EmbedResources.cmake
string(REPLACE "|" ";" INPUTS "${INPUTS}")
set(body "// Generated from resources/ at build time. Do not edit.\n#include \"runtime/WyResourceStream.h\"\n\nnamespace {\n")
set(table "")
set(index 0)
foreach(input IN LISTS INPUTS)
  get_filename_component(file_name ${input} NAME)
  string(REPLACE "." "_" rc_name "RC_${file_name}")
  file(READ ${input} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char data${index}[] = {${bytes}0x00};\n")
  string(APPEND table "    {\"${rc_name}\", data${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "}  // namespace\n\nstd::span<const TEmbeddedResource> EmbeddedResources() {\n  static const TEmbeddedResource table[] = {\n${table}  };\n  return table;\n}\n")
file(WRITE ${OUTPUT}.tmp "${body}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
