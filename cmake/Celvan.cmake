# Helpers shared by every module's CMakeLists.

# celvan_library(<name> [LINKS ...])
# A shared library made of every .cpp beside its CMakeLists (tests/ excluded).
# Headers are included from the repository root.
function(celvan_library name)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# celvan_tests(<name> LINKS ... [ENV ...])
# One GoogleTest program from every tests/test_*.cpp of the module.
# Each test runs with CELVAN_HOME and XDG_CACHE_HOME in a scratch folder so
# no test reads or writes the user's real settings.
function(celvan_tests name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS;ENV" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE CELVAN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  set(scratch ${CMAKE_BINARY_DIR}/test-home/${name})
  # Tests run through env(1): a list-valued ENVIRONMENT property does not
  # survive test discovery, a launcher does.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
    env "CELVAN_HOME=${scratch}/home" "XDG_CACHE_HOME=${scratch}/cache" ${ARG_ENV})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# celvan_plugin(<name> SOURCES ... LINKS ...)
# A dlopen-able plug-in placed where the plug-in search finds it.
function(celvan_plugin name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY" "SOURCES;LINKS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  set(out ${CELVAN_PLUGIN_OUTPUT_DIRECTORY})
  if(ARG_OUTPUT_DIRECTORY)
    set(out ${ARG_OUTPUT_DIRECTORY})
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${out})
endfunction()
