# wbn_add_test(NAME SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest program; every test case becomes a CTest test carrying the given labels
# (scripts/test.sh selects the ThreadSanitizer run by the label "tsan").
function(wbn_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  # Discovered tests only exist when CTest runs, and gtest_discover_tests would flatten a list
  # of labels into separate properties; so the labels are applied by a file CTest includes
  # after discovery.
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${labels_file}
       "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\" TIMEOUT 300)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  if("tsan" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY WBN_TSAN_TEST_TARGETS ${name})
  endif()
endfunction()

# Programs labelled "tsan" are collected so the ThreadSanitizer run builds only those.
function(wbn_collect_tsan_tests)
  get_property(targets GLOBAL PROPERTY WBN_TSAN_TEST_TARGETS)
  add_custom_target(wbn_tsan_tests)
  if(targets)
    add_dependencies(wbn_tsan_tests ${targets})
  endif()
endfunction()
