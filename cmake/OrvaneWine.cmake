# The Windows tests run under Debian's Wine, headless, in a Wine prefix of the build tree's
# own (never the user's ~/.wine). cmake/wine-run.sh makes the prefix on first use, under a
# lock, since CTest lists a program's tests (gtest discovery) before any test runs.
find_program(ORVANE_WINE wine REQUIRED)
set(ORVANE_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
set(ORVANE_WINE_RUN ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVANE_WINE_RUN} ${ORVANE_WINE_PREFIX})
