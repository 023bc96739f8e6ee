# The Windows serial side against the simulated keyboard, under Wine (cmake/OrvaneWine.cmake).
if(NOT ORVANE_HOST_SIM)
  return()
endif()
add_executable(serial_wine_tests tests/WineSerialTest.cpp)
target_link_libraries(serial_wine_tests PRIVATE orvane_device orvane_serial GTest::gmock
  GTest::gtest_main)
orvane_static_runtime(serial_wine_tests)
add_test(NAME serial_wine_tests
  COMMAND ${ORVANE_WINE_WITH_SIM} ${ORVANE_WINE_RUN} $<TARGET_FILE:serial_wine_tests>)
# The COM port mappings belong to the build tree's one Wine prefix.
set_tests_properties(serial_wine_tests PROPERTIES LABELS "serial;wine"
  RESOURCE_LOCK wine_com_ports)
