# Fuzz targets: a source file defining LLVMFuzzerTestOneInput.
#
# wbn_add_fuzz(NAME SOURCE LIBS CORPUS)
# - Normal builds (any compiler): links SOURCE with the replay driver and adds a CTest that runs
#   every file of the committed CORPUS directory through it, under the build's sanitizers.
# - WBN_FUZZ builds (clang): links SOURCE with libFuzzer into bin/NAME; scripts/fuzz.sh runs it
#   on a copy of CORPUS for a given time. The target wbn_fuzzers builds them all.
set(WBN_FUZZ_DRIVER ${CMAKE_SOURCE_DIR}/tgm/fuzz/ReplayMain.cpp)

function(wbn_add_fuzz name source libs corpus)
  if(WBN_FUZZ)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${libs})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY WBN_FUZZ_TARGETS "${name}|${corpus}")
    set_property(GLOBAL APPEND PROPERTY WBN_FUZZ_TARGET_NAMES ${name})
  else()
    add_executable(${name} ${WBN_FUZZ_DRIVER} ${source})
    target_link_libraries(${name} PRIVATE ${libs})
    add_test(NAME ${name} COMMAND ${name} ${corpus})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  endif()
endfunction()

# Writes the list of fuzz targets and corpora for scripts/fuzz.sh and adds wbn_fuzzers.
function(wbn_collect_fuzzers)
  if(NOT WBN_FUZZ)
    return()
  endif()
  get_property(names GLOBAL PROPERTY WBN_FUZZ_TARGET_NAMES)
  get_property(entries GLOBAL PROPERTY WBN_FUZZ_TARGETS)
  add_custom_target(wbn_fuzzers)
  if(names)
    add_dependencies(wbn_fuzzers ${names})
  endif()
  string(REPLACE ";" "\n" lines "${entries}")
  file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "${lines}\n")
endfunction()
