# Helpers shared by every module's CMakeLists.

# Tests that need a real X display run on an Xvfb server of their own,
# through cmake/x_display.sh, where Xvfb is installed.
find_program(XVFB Xvfb)
if(XVFB)
  set(CELVAN_X_DISPLAY ${PROJECT_SOURCE_DIR}/cmake/x_display.sh)
endif()

# Precompiled headers, shared between targets.
#
# The same heavy headers (GoogleTest, Qt, OpenImageIO, and the standard
# library's containers and streams with krvlib's object and geometry classes
# that nearly every source includes) would otherwise be parsed again in every
# file that uses them. Each set below is compiled once, by the first target
# that asks for it, and every later target reuses that header (REUSE_FROM),
# so targets of one kind must keep the same compile flags: test programs with
# test programs, shared libraries with shared libraries. Only the sources that
# use a set's headers get it, so the portable files of the window libraries
# never see Qt: they get the core set instead.
set(CELVAN_PCH_core <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
                    <functional> <map> <memory> <mutex> <optional> <ostream> <set> <string>
                    <string_view> <unordered_map> <utility> <vector>)
foreach(header KRVObject ClassDescriptor ClassManager KRVStream KRVIStream KRVPersistence
               KRVString Vector2 Vector3 Vector4 KRVRectangle BoundingBox KRVColour Matrix33
               Matrix44 KRVLinkedList)
  # Named from the include path, so the compiled header holds no folder of
  # this checkout and the compiler cache shares it between checkouts.
  list(APPEND CELVAN_PCH_core <platform/krvlib/${header}.h>)
endforeach()
set(CELVAN_PCH_test <gtest/gtest.h> <atomic> <chrono> <deque> <filesystem> <fstream> <sstream>
                    <variant> ${CELVAN_PCH_core})
set(CELVAN_PCH_qt_test ${CELVAN_PCH_test} <QApplication> <QImage> <QPainter> <QWidget>)
set(CELVAN_PCH_qt <QApplication> <QDialog> <QImage> <QLabel> <QLineEdit> <QPainter>
                  <QPushButton> <QTimer> <QVBoxLayout> <QWidget> ${CELVAN_PCH_core})
set(CELVAN_PCH_oiio <OpenImageIO/imageio.h> <memory> <string> <vector>)
# The same headers for programs that compile sources of the libraries again
# with AddressSanitizer (a header precompiled without it does not fit them).
# Such a copy is built to be checked, not timed: at -O1, which the sanitizer
# is made for, with line tables for its reports, it costs a fraction of a
# copy built like the library, and every load and store in it is still
# checked.
set(CELVAN_ASAN_COPY_OPTIONS -fsanitize=address -fno-omit-frame-pointer -O1 -g1)
set(CELVAN_PCH_core_asan ${CELVAN_PCH_core})
set(CELVAN_PCH_OPTIONS_core_asan ${CELVAN_ASAN_COPY_OPTIONS})
set(CELVAN_PCH_qt_asan ${CELVAN_PCH_qt})
# Sets whose header sources of other targets name one by one are compiled by
# a target of their own.
set(CELVAN_PCH_OWN_TARGET core core_asan)

# GCC before 13 forgets, in a precompiled header, which warnings the
# standard library turns off for its own code: its string copies then warn
# about bounds they keep (char_traits.h turns these three off). Sources
# compiled with a precompiled header go without those three, as the library
# meant.
set(CELVAN_PCH_WARNINGS
    "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-array-bounds;-Wno-stringop-overflow;-Wno-stringop-overread>")

# _celvan_pch_owner(<set>)
# A target of its own that compiles the set's header (with the set's extra
# options) for the sources of other targets that name it one by one; nothing
# else is built in it, so those sources wait for the header only.
function(_celvan_pch_owner set)
  get_property(owner GLOBAL PROPERTY CELVAN_PCH_OWNER_${set})
  if(owner)
    return()
  endif()
  set(owner celvan_pch_${set})
  set(src ${CMAKE_BINARY_DIR}/${owner}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// Compiles the precompiled header ${set}.\n")
  add_library(${owner} OBJECT ${src})
  target_include_directories(${owner} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${owner} PRIVATE ${CELVAN_PCH_OPTIONS_${set}})
  target_precompile_headers(${owner} PRIVATE ${CELVAN_PCH_${set}})
  set_property(GLOBAL PROPERTY CELVAN_PCH_OWNER_${set} ${owner})
  set_property(GLOBAL PROPERTY CELVAN_PCH_HEADER_${set}
               ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${owner}.dir/cmake_pch.hxx)
endfunction()

# celvan_use_pch(<target> <set> [SOURCES_MATCHING <regex>] [OTHERS <set>])
# Gives <target> the precompiled header set (test, qt_test, qt, core, oiio,
# qt_asan or core_asan). With SOURCES_MATCHING, only sources whose name or
# text matches the regex use it; the others get the set OTHERS (default:
# core) where the compiler is GCC, and none elsewhere.
function(celvan_use_pch target set)
  if(NOT CELVAN_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SOURCES_MATCHING;OTHERS" "" ${ARGN})
  if(NOT ARG_OTHERS)
    set(ARG_OTHERS core)
  endif()
  if(ARG_SOURCES_MATCHING)
    set(others_header)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      _celvan_pch_owner(${ARG_OTHERS})
      get_property(others_header GLOBAL PROPERTY CELVAN_PCH_HEADER_${ARG_OTHERS})
      # A source compiled into several targets (a library's, again with a
      # sanitizer) takes the header of the target it is compiled for.
      set_target_properties(${target} PROPERTIES CELVAN_PCH_OTHERS ${others_header})
    endif()
    get_target_property(srcs ${target} SOURCES)
    foreach(src ${srcs})
      if(NOT src MATCHES "\\.cpp$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${src})
        set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      endif()
      set(uses FALSE)
      if(src MATCHES "${ARG_SOURCES_MATCHING}")
        set(uses TRUE)
      else()
        file(STRINGS ${src} hits REGEX "${ARG_SOURCES_MATCHING}")
        if(hits)
          set(uses TRUE)
        endif()
      endif()
      if(NOT uses)
        set_source_files_properties(${src} TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        if(others_header)
          set(others "$<TARGET_PROPERTY:CELVAN_PCH_OTHERS>")
          set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES
            COMPILE_OPTIONS "$<$<BOOL:${others}>:-Winvalid-pch;-include;${others}>")
          set_property(SOURCE ${src} TARGET_DIRECTORY ${target} APPEND PROPERTY
                       OBJECT_DEPENDS ${others_header}.gch)
        endif()
      endif()
    endforeach()
  endif()
  target_compile_options(${target} PRIVATE ${CELVAN_PCH_WARNINGS})
  get_property(owner GLOBAL PROPERTY CELVAN_PCH_OWNER_${set})
  if(NOT owner AND set IN_LIST CELVAN_PCH_OWN_TARGET)
    _celvan_pch_owner(${set})
    get_property(owner GLOBAL PROPERTY CELVAN_PCH_OWNER_${set})
  endif()
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${CELVAN_PCH_${set}})
    set_property(GLOBAL PROPERTY CELVAN_PCH_OWNER_${set} ${target})
  endif()
endfunction()

# A target that no celvan_use_pch call gave a set by the end of its folder's
# CMakeLists gets the core set.
function(_celvan_default_pch target)
  get_target_property(headers ${target} PRECOMPILE_HEADERS)
  get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(NOT headers AND NOT reuse)
    celvan_use_pch(${target} core)
  endif()
endfunction()

# celvan_library(<name> [DIRS <folder>...] [LINKS ...] [PRIVATE_LINKS ...])
# A shared library made of every .cpp in the given folders (relative to the
# repository root; default: the folder of the calling CMakeLists). tests/
# folders are not included. Folders that do not exist yet are skipped.
# Headers are included from the repository root. Its sources get the core
# precompiled headers unless a celvan_use_pch call in the same CMakeLists
# gives it another set.
function(celvan_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LINKS;PRIVATE_LINKS" ${ARGN})
  set(srcs)
  if(ARG_DIRS)
    foreach(dir ${ARG_DIRS})
      file(GLOB dir_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
      list(APPEND srcs ${dir_srcs})
    endforeach()
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  # No <name>_EXPORTS macro: nothing uses it, and a macro of each library's
  # own would keep the libraries from sharing a precompiled header.
  set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
  install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _celvan_default_pch [[${name}]])")
endfunction()

# Instrumented builds run several times slower than a plain one; a timeout
# sized for a plain build would end a test that is only slow.
set(CELVAN_TIMEOUT_FACTOR 1)
if(CELVAN_SANITIZE OR CELVAN_TSAN)
  set(CELVAN_TIMEOUT_FACTOR 4)
endif()

# celvan_test_timeout(<var> <seconds>)
# Sets <var> to a test timeout of <seconds> as this build needs it.
function(celvan_test_timeout var seconds)
  math(EXPR scaled "${seconds} * ${CELVAN_TIMEOUT_FACTOR}")
  set(${var} ${scaled} PARENT_SCOPE)
endfunction()

# celvan_scale_test_timeouts()
# Gives every test of the calling directory that celvan_tests did not make
# its timeout as this build needs it (CTest's default where none is set).
function(celvan_scale_test_timeouts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} CELVAN_TIMEOUT_SCALED scaled)
    if(scaled)
      continue()
    endif()
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set(timeout 1500)
    endif()
    celvan_test_timeout(timeout ${timeout})
    set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout} CELVAN_TIMEOUT_SCALED TRUE)
  endforeach()
endfunction()

# Test programs' own code is built for a short build rather than for speed
# or a debugger's full view: in a build with optimisation and debug
# information, without optimisation and with line tables only (a failure's
# backtrace still names files and lines); most of a test unit's time would
# otherwise go to optimising code that runs once. The libraries the tests
# drive keep the build's own flags, so what is tested is what is shipped.
# The test programs share their precompiled headers, so they all take the
# same options.
set(CELVAN_TEST_COMPILE_OPTIONS)
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  set(CELVAN_TEST_COMPILE_OPTIONS -O0 -g1)
endif()
# With CELVAN_UNITY_TESTS, a test program's sources are compiled this many
# to a unit: most of a test source's cost is the headers of the code it
# drives, read and instantiated once per unit. The sources of one program
# must therefore go together in any grouping: names private to a source (an
# anonymous namespace, static) differ between the sources of a program, and
# a helper two sources share lives in a header of the tests' fixtures.
set(CELVAN_UNITY_TEST_BATCH 16)

# celvan_tests(<name> [DIR <folder>] LINKS ... [ENV ...] [QT] [ONSCREEN])
# One GoogleTest program from every .cpp in the module's tests/ folder
# (DIR relative to the repository root; default: the calling folder). QT
# marks a program of window tests (it shares the precompiled Qt headers).
# Each test runs with CELVAN_HOME and XDG_CACHE_HOME in a scratch folder so
# no test reads or writes the user's real settings.
# ONSCREEN (window tests too): where Xvfb is installed and the program has
# tests named *OnScreen*, those run again, as the test <name>_onscreen, on a
# real X display (CELVAN_X_DISPLAY, QT_QPA_PLATFORM=xcb).
function(celvan_tests name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "QT;ONSCREEN" "DIR;TIMEOUT" "LINKS;ENV" ${ARGN})
  # Programs that drive outside code which can hang (a scanner backend) set
  # a TIMEOUT of their own, so a hang ends sooner; still a few times what
  # they need on a machine busy with other builds (Folvane's tests took up
  # to three minutes there).
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 900)
  endif()
  celvan_test_timeout(ARG_TIMEOUT ${ARG_TIMEOUT})
  celvan_test_timeout(onscreen_timeout 300)
  set(module ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DIR)
    set(module ${PROJECT_SOURCE_DIR}/${ARG_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${module}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_options(${name} PRIVATE ${CELVAN_TEST_COMPILE_OPTIONS})
  if(CELVAN_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON
                                             UNITY_BUILD_BATCH_SIZE ${CELVAN_UNITY_TEST_BATCH})
    # GCC warns of a test's class based on a fixture of an anonymous
    # namespace unless both are in the file compiled; in a unit of several
    # sources they are in an included one.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  if(ARG_QT OR ARG_ONSCREEN)
    celvan_use_pch(${name} qt_test)
  else()
    celvan_use_pch(${name} test)
  endif()
  set(scratch ${CMAKE_BINARY_DIR}/test-home/${name})
  if(CELVAN_TSAN)
    # Races inside the uninstrumented libraries (OpenImageIO, Qt) are left
    # out; any other report fails the test (ThreadSanitizer exits with 66).
    list(APPEND ARG_ENV "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/platform/rasterkit/tests/tsan.supp")
  endif()
  # One CTest test per program: every program loads the image libraries'
  # long chain of shared objects, which costs about a second per process,
  # so running each GoogleTest case in a process of its own would cost more
  # than the tests themselves. GoogleTest still reports each failing case.
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "CELVAN_HOME=${scratch}/home;XDG_CACHE_HOME=${scratch}/cache;${ARG_ENV}"
    TIMEOUT ${ARG_TIMEOUT} CELVAN_TIMEOUT_SCALED TRUE)
  set(has_under_wm FALSE)
  set(has_placement FALSE)
  if(ARG_ONSCREEN)
    set(has_onscreen FALSE)
    foreach(src ${srcs})
      file(READ ${src} content)
      string(FIND "${content}" "OnScreen" at)
      if(NOT at EQUAL -1)
        set(has_onscreen TRUE)
      endif()
      string(FIND "${content}" "UnderWindowManager" at)
      if(NOT at EQUAL -1)
        set(has_under_wm TRUE)
      endif()
      string(FIND "${content}" "PlacementUnderWindowManager" at)
      if(NOT at EQUAL -1)
        set(has_placement TRUE)
      endif()
    endforeach()
    if(NOT has_onscreen)
      set(ARG_ONSCREEN FALSE)
    endif()
  endif()
  if(ARG_ONSCREEN)
    if(CELVAN_X_DISPLAY)
      add_test(NAME ${name}_onscreen
               COMMAND ${CELVAN_X_DISPLAY} $<TARGET_FILE:${name}> --gtest_brief=1
                       --gtest_filter=*OnScreen*)
      set_tests_properties(${name}_onscreen PROPERTIES
        ENVIRONMENT "CELVAN_HOME=${scratch}/onscreen-home;XDG_CACHE_HOME=${scratch}/onscreen-cache;${ARG_ENV};QT_QPA_PLATFORM=xcb"
        TIMEOUT ${onscreen_timeout} CELVAN_TIMEOUT_SCALED TRUE)
    endif()
  endif()
  # Tests named *UnderWindowManager* (where windows open, which stays in
  # front, which has the keyboard) run again under openbox on a display of
  # their own, 1600 x 1000 pixels, as <name>_under_wm. Those named
  # *PlacementUnderWindowManager* (where windows open) run once more on a
  # smaller screen, 1280 x 800, as <name>_under_wm_small.
  if(has_under_wm)
    find_program(OPENBOX openbox)
    if(CELVAN_X_DISPLAY AND OPENBOX)
      add_test(NAME ${name}_under_wm
               COMMAND ${CELVAN_X_DISPLAY} -s "-screen 0 1600x1000x24"
                       sh ${PROJECT_SOURCE_DIR}/cmake/under_window_manager.sh
                       $<TARGET_FILE:${name}> --gtest_brief=1 --gtest_filter=*UnderWindowManager*)
      set_tests_properties(${name}_under_wm PROPERTIES
        ENVIRONMENT "CELVAN_HOME=${scratch}/under-wm-home;XDG_CACHE_HOME=${scratch}/under-wm-cache;${ARG_ENV};QT_QPA_PLATFORM=xcb"
        TIMEOUT ${onscreen_timeout} CELVAN_TIMEOUT_SCALED TRUE)
      if(has_placement)
        add_test(NAME ${name}_under_wm_small
                 COMMAND ${CELVAN_X_DISPLAY} -s "-screen 0 1280x800x24"
                         sh ${PROJECT_SOURCE_DIR}/cmake/under_window_manager.sh
                         $<TARGET_FILE:${name}> --gtest_brief=1
                         --gtest_filter=*PlacementUnderWindowManager*)
        set_tests_properties(${name}_under_wm_small PROPERTIES
          ENVIRONMENT "CELVAN_HOME=${scratch}/under-wm-small-home;XDG_CACHE_HOME=${scratch}/under-wm-small-cache;${ARG_ENV};QT_QPA_PLATFORM=xcb"
          TIMEOUT ${onscreen_timeout} CELVAN_TIMEOUT_SCALED TRUE)
      endif()
    endif()
  endif()
endfunction()

# celvan_tsan_test(<name> <program> <gtest filter>)
# In a ThreadSanitizer build (CELVAN_TSAN), the program's tests matching the
# filter also run as the CTest test <name>, in the program's environment, so
# one race test can be run on its own. Nothing in other builds, where the
# program runs those tests as ordinary ones.
function(celvan_tsan_test name program filter)
  if(NOT CELVAN_TSAN OR NOT BUILD_TESTING OR NOT TARGET ${program})
    return()
  endif()
  get_test_property(${program} ENVIRONMENT env)
  add_test(NAME ${name} COMMAND ${program} --gtest_brief=1 --gtest_filter=${filter})
  celvan_test_timeout(timeout 600)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout} CELVAN_TIMEOUT_SCALED TRUE)
endfunction()

# celvan_program_start_tests(<program>)
# Tests that the window program starts (window up, event loop waiting)
# offscreen, as <program>_starts_offscreen, and, where Xvfb is installed,
# under a real X display, as <program>_starts_under_x.
function(celvan_program_start_tests program)
  if(NOT BUILD_TESTING)
    return()
  endif()
  set(home ${CMAKE_BINARY_DIR}/test-home/${program}_program)
  set(check sh ${PROJECT_SOURCE_DIR}/cmake/program_starts.sh $<TARGET_FILE:${program}>)
  add_test(NAME ${program}_starts_offscreen
           COMMAND env QT_QPA_PLATFORM=offscreen CELVAN_HOME=${home} ${check})
  if(CELVAN_X_DISPLAY)
    add_test(NAME ${program}_starts_under_x
             COMMAND env QT_QPA_PLATFORM=xcb CELVAN_HOME=${home} ${CELVAN_X_DISPLAY} ${check})
  endif()
endfunction()

# celvan_plugin(<name> SOURCES ... LINKS ...)
# A dlopen-able plug-in placed where the plug-in search finds it; its sources
# get the core precompiled headers, as a library's do.
function(celvan_plugin name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY" "SOURCES;LINKS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  set(out ${CELVAN_PLUGIN_OUTPUT_DIRECTORY})
  if(ARG_OUTPUT_DIRECTORY)
    set(out ${ARG_OUTPUT_DIRECTORY})
  endif()
  # It finds the suite's libraries from where it lies (plug-in folders lie
  # as deep below lib/ in the build tree as in an install).
  file(RELATIVE_PATH to_lib ${out} ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${out}
                                           INSTALL_RPATH "$ORIGIN/${to_lib}")
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _celvan_default_pch [[${name}]])")
endfunction()

if(CELVAN_PCH)
  _celvan_pch_owner(core)
endif()
