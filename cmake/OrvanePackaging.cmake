# What `cmake --install` puts where a Linux desktop expects it, and the Debian package that
# CPack builds from the same rules (scripts/package).
include(GNUInstallDirs)

set(ORVANE_APP_ID org.orvane.Orvane)
set(packaging ${PROJECT_SOURCE_DIR}/resources/packaging)
set(ORVANE_UDEV_USB_IDS "1209:0a17" CACHE STRING
    "USB ids (vendor:product, hex, a ;-list) of the keyboards the udev rule gives access to")

find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)

# orvane_man_page(<program target> <name line> <help option>): <program>.1.gz in the build
# folder, made by help2man from the program's help and compressed as Debian wants it.
function(orvane_man_page target name help_option)
  set(page ${PROJECT_BINARY_DIR}/${target}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --help-option=${help_option}
            --name ${name} --output ${page} $<TARGET_FILE:${target}>
    COMMAND ${GZIP} -9nf ${page}
    DEPENDS ${target}
    COMMENT "Man page of ${target}"
    VERBATIM)
  add_custom_target(${target}-man ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# The udev rule: one line per USB id of ORVANE_UDEV_USB_IDS, in the form that
# "orvane-cli udev-rule" prints (serial/WyUdevRule.cpp).
function(orvane_udev_rule output)
  set(lines "")
  foreach(id IN LISTS ORVANE_UDEV_USB_IDS)
    if(NOT id MATCHES "^([0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]):([0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f])$")
      message(FATAL_ERROR "ORVANE_UDEV_USB_IDS: '${id}' is no vendor:product pair of 4 hex digits each")
    endif()
    string(TOLOWER ${CMAKE_MATCH_1} vendor)
    string(TOLOWER ${CMAKE_MATCH_2} product)
    string(APPEND lines "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"${vendor}\", "
           "ATTRS{idProduct}==\"${product}\", TAG+=\"uaccess\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"\n")
  endforeach()
  string(STRIP "${lines}" ORVANE_UDEV_RULE_LINES)
  configure_file(${packaging}/60-orvane.rules.in ${output} @ONLY)
endfunction()

install(TARGETS orvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
orvane_man_page(orvane-cli "keyboard commands, project files and pictures of the Orvane keymap"
                --help-all)

set(ORVANE_UDEV_RULE ${PROJECT_BINARY_DIR}/60-orvane.rules)
orvane_udev_rule(${ORVANE_UDEV_RULE})
# lib/udev/rules.d under the prefix: /usr/lib/udev/rules.d in the package.
install(FILES ${ORVANE_UDEV_RULE} DESTINATION lib/udev/rules.d)

install(FILES ${packaging}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvane)
set(changelog ${PROJECT_BINARY_DIR}/changelog)
add_custom_command(
  OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${packaging}/changelog ${changelog}
  COMMAND ${GZIP} -9nf ${changelog}
  DEPENDS ${packaging}/changelog
  VERBATIM)
add_custom_target(orvane-changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvane)

if(ORVANE_BUILD_APP)
  install(TARGETS orvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  orvane_man_page(orvane "keymap configurator for hand-wired serial keyboards" --help)
  install(FILES ${packaging}/${ORVANE_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${packaging}/${ORVANE_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${packaging}/orvane.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

  # The icon: the SVG as drawn, and the PNGs the window's build renders from it (app/), each
  # in a folder named for its size.
  set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${packaging}/${ORVANE_APP_ID}.svg DESTINATION ${icons}/scalable/apps)
  foreach(png IN LISTS ORVANE_ICON_PNGS)
    get_filename_component(folder ${png} DIRECTORY)
    get_filename_component(size_folder ${folder} NAME)
    install(FILES ${png} DESTINATION ${icons}/${size_folder}/apps)
  endforeach()
endif()

# --- the Debian package ----------------------------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "Orvane developers")
set(CPACK_PACKAGE_CONTACT "Orvane developers <developers@orvane.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orvane.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keymap configurator for hand-wired serial keyboards")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Orvane configures the keymap of a hand-wired, optionally split matrix
keyboard that runs its maker's firmware and shows up as a serial port. It
draws the keyboard, assigns a keycode to every key layer by layer, reads and
writes the keymap and LED colours on the keyboard, and keeps the working
state in a project file (.kmp). orvane-cli does the same from the command
line, and writes the keymap as the firmware's header or as pictures.
.
A udev rule gives the user at the computer access to the keyboard without
joining the dialout group, and keeps ModemManager away from it.")
# The libraries' packages from dpkg-shlibdeps, and the Qt platform plugins the window needs
# to open at all.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own dialogs speak the user's language through Qt's catalogues, read from the system.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packaging}/postinst ${packaging}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The udev rule's syntax, and what udev makes of it for a fake USB keyboard.
if(ORVANE_BUILD_TESTS)
  list(GET ORVANE_UDEV_USB_IDS 0 listed_id)
  add_test(NAME udev_rule
           COMMAND ${packaging}/tests/udev-rule.sh ${ORVANE_UDEV_RULE} ${listed_id})
  set_tests_properties(udev_rule PROPERTIES LABELS package)
endif()
