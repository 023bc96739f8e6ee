# The Windows serial side against the simulated keyboard, under Wine. orvane-sim is a Linux
# program: ORVANE_HOST_SIM names one built for this machine (scripts/build-windows builds
# it); without it these tests are left out.
set(ORVANE_HOST_SIM "" CACHE FILEPATH "orvane-sim built for the build machine, for the Wine tests")
if(NOT ORVANE_HOST_SIM)
  return()
endif()
add_executable(serial_wine_tests tests/WineSerialTest.cpp)
target_link_libraries(serial_wine_tests PRIVATE orvane_device orvane_serial GTest::gmock
  GTest::gtest_main)
orvane_static_runtime(serial_wine_tests)
add_test(NAME serial_wine_tests
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/wine-serial.sh ${ORVANE_HOST_SIM}
          ${ORVANE_WINE_RUN} ${ORVANE_WINE_PREFIX} $<TARGET_FILE:serial_wine_tests>)
# The COM port mappings belong to the build tree's one Wine prefix.
set_tests_properties(serial_wine_tests PROPERTIES LABELS "serial;wine"
  RESOURCE_LOCK wine_com_ports)
