# Warnings as errors and the sanitizer switch, applied to every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
# GCC 12 reports impossible overlapping copies inside std::string concatenation at -O3
# (a known false positive of its -Wrestrict); it would break Release builds only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-restrict)
  # GCC 12 at -O2/-O3 also reports appending to a std::vector right after building it as an
  # out-of-bounds copy (-Warray-bounds, -Wstringop-overflow), a known fault of that version. They
  # stay warnings there so that one false report cannot stop a Release build; the sanitizer
  # builds check every real access at run time.
  if(CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12 AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Wno-error=array-bounds>
                        $<$<NOT:$<CONFIG:Debug>>:-Wno-error=stringop-overflow>)
  endif()
endif()

if(WBN_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(WBN_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(WBN_SANITIZE STREQUAL "fuzz")
  # Everything is instrumented for libFuzzer; only the fuzz programs link the engine.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(NOT WBN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "WBN_SANITIZE must be empty, 'address', 'thread' or 'fuzz', not '${WBN_SANITIZE}'")
endif()

# Declares a shared library of the project whose folder is its public include directory.
function(wbn_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endfunction()
