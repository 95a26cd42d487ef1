# Helpers shared by the folders' CMakeLists.

# Sources of a folder: every .cpp directly in it (new files are picked up on the next build).
function(ztrq_sources out dir)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# The two editions built from one tree: a suffix for target names, the output folder, the define.
set(ZTRQ_EDITIONS 90 7010)
set(ZTRQ_EDITION_DIR_90 edition-9.0)
set(ZTRQ_EDITION_DIR_7010 edition-7.0.10)

# A GoogleTest program from every .cpp of the given test folders; each test becomes a CTest entry.
function(ztrq_test name)
  cmake_parse_arguments(T "" "PREFIX" "DIRS;LIBS;LABELS" ${ARGN})
  set(_src "")
  foreach(dir ${T_DIRS})
    ztrq_sources(_s ${dir})
    list(APPEND _src ${_s})
  endforeach()
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(NOT T_PREFIX)
    set(T_PREFIX "")
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${T_PREFIX}" PROPERTIES LABELS "${T_LABELS}"
                       DISCOVERY_TIMEOUT 60)
endfunction()
