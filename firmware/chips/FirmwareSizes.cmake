# Writes OUTPUT, a Markdown table of the flash and RAM that each firmware build takes.
# ENTRIES: "label|chip|size tool|file" entries separated by "^". Flash is what the chip
# stores (code, constants and the start values of the data), RAM the data and the zeroed
# variables, without the stack.
string(REPLACE "^" ";" entries "${ENTRIES}")
set(table "| build | chip | flash (bytes) | RAM (bytes) |\n|---|---|---:|---:|\n")
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 label)
  list(GET fields 1 chip)
  list(GET fields 2 size_tool)
  list(GET fields 3 file)
  execute_process(COMMAND ${size_tool} -B ${file} OUTPUT_VARIABLE output RESULT_VARIABLE result)
  # The second line: text data bss dec hex filename.
  if(NOT result EQUAL 0 OR NOT output MATCHES "\n *([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)")
    message(FATAL_ERROR "${size_tool} cannot measure ${file}: ${output}")
  endif()
  math(EXPR flash "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2}")
  math(EXPR ram "${CMAKE_MATCH_2} + ${CMAKE_MATCH_3}")
  string(APPEND table "| ${label} | ${chip} | ${flash} | ${ram} |\n")
endforeach()
file(WRITE ${OUTPUT} "${table}")
