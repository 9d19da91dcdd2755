# Helpers shared by the folders' CMakeLists.

set(VX_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false overlaps inside std::string (GCC bug 105651).
  list(APPEND VX_WARNINGS -Wno-restrict)
endif()

# vx_library(<target> SOURCES ... [LIBS ...])
# A static library of one folder; the include root is the repository root.
function(vx_library target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${VX_WARNINGS})
  target_link_libraries(${target} PUBLIC ${A_LIBS})
endfunction()

# vx_test(<target> SOURCES ... [LIBS ...] [GUI])
# A GoogleTest program; every test runs headless under Qt's offscreen platform.
# GUI gives it a main() that creates a QApplication first.
function(vx_test target)
  cmake_parse_arguments(A "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${VX_WARNINGS})
  if(A_GUI)
    set(main vx_testmain_gui)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${target} PRIVATE ${A_LIBS} vx_testsupport ${main} GTest::gtest GTest::gmock)
  gtest_discover_tests(${target}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VX_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    DISCOVERY_TIMEOUT 60)
endfunction()

# vx_bench(<target> SOURCES ... [LIBS ...])
function(vx_bench target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# vx_fuzz(<target> SOURCES ... [LIBS ...] [SEEDS ...] [FIXTURES ...] [OPTIONS ...])
# (clang -fsanitize=fuzzer). How scripts/fuzz.sh runs it goes to
# <build>/fuzz-runs/<target>.txt: SEEDS are files, folders or patterns
# (relative to the repository root) that start its corpus, FIXTURES the
# extensions of the files the tests leave behind (see tests/support/scratch.h)
# that join them, and OPTIONS its libFuzzer flags.
function(vx_fuzz target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;SEEDS;FIXTURES;OPTIONS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${target} PRIVATE ${A_LIBS})
  set(run "binary=$<TARGET_FILE:${target}>\n")
  foreach(pattern IN LISTS A_SEEDS)
    file(GLOB seeds ${PROJECT_SOURCE_DIR}/${pattern})
    if(NOT seeds)
      message(FATAL_ERROR "${target}: no seed matches ${pattern}")
    endif()
    foreach(seed IN LISTS seeds)
      string(APPEND run "seed=${seed}\n")
    endforeach()
  endforeach()
  foreach(kind IN LISTS A_FIXTURES)
    string(APPEND run "fixture=${kind}\n")
  endforeach()
  foreach(option IN LISTS A_OPTIONS)
    string(APPEND run "option=${option}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-runs/${target}.txt CONTENT "${run}")
endfunction()

# vx_keep_registrations(<target> <sources...>)
# Windows and menus register themselves by class name from their own files
# (VX_REGISTER_WINDOW / VX_REGISTER_MENU). A static library drops files that
# nothing references, so every program linking <target> keeps those symbols.
function(vx_keep_registrations target)
  foreach(src IN LISTS ARGN)
    file(STRINGS ${src} registrations REGEX "^VX_REGISTER_(WINDOW|MENU)\\(")
    foreach(line IN LISTS registrations)
      string(REGEX REPLACE "^VX_REGISTER_(WINDOW|MENU)\\(([A-Za-z0-9_]+)\\).*" "\\2" cls "${line}")
      target_link_options(${target} INTERFACE "LINKER:-u,vxreg_${cls}")
    endforeach()
  endforeach()
endfunction()
