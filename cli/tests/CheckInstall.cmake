# Installs the build tree BUILD into a fresh PREFIX and checks that every file a user
# needs is there: both programs (the window only when WITH_APP) with their man pages, the
# udev rule, and the desktop entry, icons, AppStream data and project file type; the
# installed orvane-cli must run.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected bin/orvane-cli share/man/man1/orvane-cli.1.gz lib/udev/rules.d/60-orvane.rules)
if(WITH_APP)
  list(APPEND expected bin/orvane share/man/man1/orvane.1.gz
       share/applications/org.orvane.Orvane.desktop
       share/metainfo/org.orvane.Orvane.metainfo.xml share/mime/packages/orvane.xml
       share/icons/hicolor/scalable/apps/org.orvane.Orvane.svg)
  foreach(size 48 128 256)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/org.orvane.Orvane.png)
  endforeach()
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

execute_process(COMMAND gzip -dc ${PREFIX}/share/man/man1/orvane-cli.1.gz OUTPUT_VARIABLE man)
foreach(command ports doctor udev-rule info pull push led eeprom export render)
  string(REPLACE "-" "\\-" command_in_man ${command})  # roff writes a hyphen as \-
  string(FIND "${man}" "${command_in_man}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the man page does not name the command ${command}")
  endif()
endforeach()

execute_process(COMMAND ${PREFIX}/bin/orvane-cli --version RESULT_VARIABLE result
                OUTPUT_VARIABLE version)
if(NOT result EQUAL 0 OR NOT version MATCHES "^orvane-cli ")
  message(FATAL_ERROR "the installed orvane-cli does not run: ${result} ${version}")
endif()
file(REMOVE_RECURSE ${PREFIX})
