# What `cmake --install` puts in the Windows programs' folder: both programs, the Qt
# libraries and plugins they load and the mingw-w64 runtime, all side by side as Windows
# looks for them. The installer and the zip (scripts/package-windows) are made from that
# folder. Both programs carry Orvane's icon, version and manifest as Windows resources.
set(packaging ${PROJECT_SOURCE_DIR}/resources/packaging)
set(windows_packaging ${packaging}/windows)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)

# The icon: PNGs rendered from the one SVG, bundled into a .ico (the large one kept as PNG,
# as Windows Vista and later read it).
set(ORVANE_ICO ${PROJECT_BINARY_DIR}/orvane.ico)
set(icon_svg ${packaging}/org.orvane.Orvane.svg)
set(render_icons "")
set(icon_pngs "")
foreach(size 16 24 32 48 64 256)
  set(png ${PROJECT_BINARY_DIR}/ico/${size}.png)
  list(APPEND render_icons COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg})
  if(size EQUAL 256)
    list(APPEND icon_pngs --raw=${png})
  else()
    list(APPEND icon_pngs ${png})
  endif()
endforeach()
add_custom_command(
  OUTPUT ${ORVANE_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/ico
  ${render_icons}
  COMMAND ${ICOTOOL} -c -o ${ORVANE_ICO} ${icon_pngs}
  DEPENDS ${icon_svg}
  COMMENT "Windows icon"
  VERBATIM)
add_custom_target(orvane-ico DEPENDS ${ORVANE_ICO})

# Version numbers of the resources: four integers (0.06 -> 0,6,0,0).
math(EXPR version_major "${PROJECT_VERSION_MAJOR}")
math(EXPR version_minor "${PROJECT_VERSION_MINOR}")
set(ORVANE_RC_VERSION "${version_major},${version_minor},0,0")
set(ORVANE_VI_VERSION "${version_major}.${version_minor}.0.0")
set(ORVANE_MANIFEST ${windows_packaging}/orvane.manifest)

# orvane_windows_resources(<program target> <description>)
function(orvane_windows_resources target description)
  set(ORVANE_RC_FILE_NAME ${target}.exe)
  set(ORVANE_RC_DESCRIPTION ${description})
  set(rc ${PROJECT_BINARY_DIR}/${target}.rc)
  configure_file(${windows_packaging}/orvane.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ORVANE_ICO};${ORVANE_MANIFEST}")
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} orvane-ico)
endfunction()

orvane_windows_resources(orvane-cli "Orvane keymap configurator, command line")
install(TARGETS orvane-cli RUNTIME DESTINATION .)
install(FILES ${packaging}/copyright DESTINATION . RENAME copyright.txt)

# The mingw-w64 runtime that Qt's libraries and the programs share.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "the mingw-w64 runtime library ${dll} was not found")
  endif()
  install(FILES ${path} DESTINATION .)
endforeach()

# orvane-cli.exe draws its pictures on Qt's offscreen platform.
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin> DESTINATION platforms)
# That platform reads fonts only from lib\fonts beside Qt's libraries, never the system's:
# free fonts with the glyphs of every legend, Latin (DejaVu Sans) and Japanese (IPA Gothic),
# as Debian installs them (scripts/install-deps), each with its licence beside it.
function(orvane_install_font font licence)
  if(NOT EXISTS ${font} OR NOT EXISTS ${licence})
    message(FATAL_ERROR "${font} or ${licence} is missing: run scripts/install-deps")
  endif()
  get_filename_component(name ${font} NAME_WE)
  install(FILES ${font} DESTINATION lib/fonts)
  install(FILES ${licence} DESTINATION lib/fonts RENAME ${name}-licence.txt)
endfunction()
orvane_install_font(/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
                    /usr/share/doc/fonts-dejavu-core/copyright)
orvane_install_font(/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
                    /usr/share/doc/fonts-ipafont-gothic/copyright)

if(ORVANE_BUILD_APP)
  orvane_windows_resources(orvane "Orvane keymap configurator")
  install(TARGETS orvane RUNTIME DESTINATION .)
  install(FILES $<TARGET_FILE:Qt6::Widgets> DESTINATION .)
  install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)

  # The installer's script, for scripts/package-windows.
  set(ORVANE_STAGE ${PROJECT_BINARY_DIR}/stage)
  set(ORVANE_SETUP ${PROJECT_BINARY_DIR}/orvane-${PROJECT_VERSION}-setup.exe)
  configure_file(${windows_packaging}/orvane.nsi.in ${PROJECT_BINARY_DIR}/orvane.nsi @ONLY)
endif()
