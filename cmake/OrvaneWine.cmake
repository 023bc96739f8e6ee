# The Windows tests run under Debian's Wine, headless, in a Wine prefix of the build tree's
# own (never the user's ~/.wine). cmake/wine-run.sh makes the prefix on first use, under a
# lock, since CTest lists a program's tests (gtest discovery) before any test runs.
find_program(ORVANE_WINE wine REQUIRED)
set(ORVANE_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
set(ORVANE_WINE_RUN ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh)
# ORVANE_WINE_RUN runs a Windows program in that prefix; Wine finds the DLLs of the
# programs that load Qt: Qt's own folder and the mingw-w64
# runtime's.
function(orvane_wine_dll_folder out dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(folder ${path} DIRECTORY)
  set(${out} ${folder} PARENT_SCOPE)
endfunction()
orvane_wine_dll_folder(runtime_folder libstdc++-6.dll)
orvane_wine_dll_folder(pthread_folder libwinpthread-1.dll)
set(ORVANE_WINE_DLLS ${ORVANE_WINDOWS_PREFIX}/bin:${runtime_folder}:${pthread_folder})
set(ORVANE_WINE_RUN ${ORVANE_WINE_RUN} ${ORVANE_WINE_PREFIX} --dlls ${ORVANE_WINE_DLLS})
set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVANE_WINE_RUN})

# The tests against the simulated keyboard need orvane-sim, a Linux program: ORVANE_HOST_SIM
# names one built for this machine (scripts/build-windows builds it); without it they are
# left out. ORVANE_WINE_WITH_SIM runs a command with it on COM201 (cmake/wine-with-sim.sh).
set(ORVANE_HOST_SIM "" CACHE FILEPATH "orvane-sim built for the build machine, for the Wine tests")
if(ORVANE_HOST_SIM)
  set(ORVANE_WINE_WITH_SIM ${PROJECT_SOURCE_DIR}/cmake/wine-with-sim.sh ${ORVANE_HOST_SIM}
      ${ORVANE_WINE_PREFIX})
endif()
