# Shared build rules: warnings, sanitizers, layer libraries, test and benchmark executables.

# Off by default: ccache does not cache compiles that use a precompiled header, and developers
# rebuild with ccache; a clean build (CI) gains from it.
option(TOLVIX_PCH "Precompile the test executables' common headers" OFF)

if(TOLVIX_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TOLVIX_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT TOLVIX_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TOLVIX_SANITIZE must be empty, address or thread")
endif()

if(TOLVIX_FUZZ)
  # Coverage for the libraries too, so the fuzzer sees inside the parsers.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

function(tolvix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  # Errors for warnings under the project's compiler (g++); clang's extra warnings in the fuzz build
  # stay warnings.
  if(NOT TOLVIX_FUZZ)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

set(TOLVIX_VERSION_DEFS
  TOLVIX_VERSION_STRING="${PROJECT_VERSION}"
  TOLVIX_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} TOLVIX_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  TOLVIX_VERSION_RELEASE=${PROJECT_VERSION_PATCH} TOLVIX_VERSION_BUILD=${PROJECT_VERSION_TWEAK})

# tolvix_layer(name DIRS dir... [EXCLUDE file...] DEPS target...)
# A static library of every .cpp in the given folders; an interface library while a layer is empty.
function(tolvix_layer target)
  cmake_parse_arguments(L "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS L_DIRS)
    file(GLOB s CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  foreach(x IN LISTS L_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "/${x}$")
  endforeach()
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${L_DEPS})
    target_compile_definitions(${target} PUBLIC ${TOLVIX_VERSION_DEFS})
    tolvix_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${target} INTERFACE ${L_DEPS})
    target_compile_definitions(${target} INTERFACE ${TOLVIX_VERSION_DEFS})
  endif()
endfunction()

# tolvix_test(name DIR dir DEPS target... [LABELS label...])
# One GoogleTest executable of every *Test.cpp in dir and the helpers in dir/support, linked with the
# helpers all tests share (tolvix_test_support, tests/support); each test case becomes a CTest test.
function(tolvix_test name)
  cmake_parse_arguments(T "" "DIR" "DEPS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${T_DIR}/*Test.cpp)
  # A registered folder without tests is a mistake (a typo, a folder moved away), not a pass.
  if(NOT srcs)
    message(FATAL_ERROR "${name}: no *Test.cpp in ${T_DIR}")
  endif()
  file(GLOB helpers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${T_DIR}/support/*.cpp)
  add_executable(${name} ${srcs} ${helpers})
  target_link_libraries(${name} PRIVATE ${T_DEPS} tolvix_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TOLVIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TOLVIX_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    TOLVIX_BIN_DIR="${PROJECT_BINARY_DIR}/bin")
  tolvix_warnings(${name})
  if(TOLVIX_PCH)
    # GoogleTest's headers are most of a test file's compile time; parse them once per executable.
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <functional> <map> <memory> <sstream>
      <string> <vector>)
    # With the header precompiled, g++ 12 reports its known false positives inside std::string's
    # inlined copies (a string literal appended to a string); builds without it still check these.
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-restrict)
  endif()
  set(labels ${T_LABELS})
  if(NOT labels)
    set(labels unit)
  endif()
  if("threads" IN_LIST labels)
    set_property(GLOBAL APPEND PROPERTY TOLVIX_THREADED_TESTS ${name})
  endif()
  # gtest_discover_tests flattens list-valued properties, so each executable carries one label:
  # unit, threads (a unit test that also runs under ThreadSanitizer) or gui.
  list(LENGTH labels n)
  if(n GREATER 1)
    message(FATAL_ERROR "${name}: one label only (unit, threads or gui)")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${labels} TIMEOUT 300)
endfunction()

# tolvix_bench(file DEPS target...): one Google Benchmark executable per bench/*.cpp
function(tolvix_bench src)
  cmake_parse_arguments(B "" "" "DEPS" ${ARGN})
  get_filename_component(stem ${src} NAME_WE)
  add_executable(bench_${stem} ${src})
  target_link_libraries(bench_${stem} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(bench_${stem} PRIVATE
    TOLVIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TOLVIX_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    TOLVIX_BIN_DIR="${PROJECT_BINARY_DIR}/bin")
  tolvix_warnings(bench_${stem})
  set_target_properties(bench_${stem} PROPERTIES EXCLUDE_FROM_ALL ON
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  add_dependencies(bench bench_${stem})
endfunction()
