# Files the programs read from the common folder (share/celvan): data files
# and the help pages. Each is staged in <build>/share/celvan as well as
# installed, because a program in <build>/bin finds its common folder beside
# its libraries (<build>/lib/../share/celvan), exactly as an installed one
# does; so a build runs as it will when installed.

set(CELVAN_SHARE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/share/celvan)
set(CELVAN_HELP_TOOL_SOURCE ${CMAKE_CURRENT_LIST_DIR}/help/make_help_pages.cpp)

# celvan_share_files(<subfolder> FILES <file>...)
# Copies the files (relative to the repository root) into
# <build>/share/celvan/<subfolder> when they change, and installs them under
# share/celvan/<subfolder>.
function(celvan_share_files subfolder)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  foreach(file ${ARG_FILES})
    get_filename_component(name ${file} NAME)
    configure_file(${PROJECT_SOURCE_DIR}/${file}
                   ${CELVAN_SHARE_OUTPUT_DIRECTORY}/${subfolder}/${name} COPYONLY)
    install(FILES ${PROJECT_SOURCE_DIR}/${file}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/celvan/${subfolder})
  endforeach()
endfunction()

# The page maker needs cmark-gfm (Markdown with tables) and its extensions;
# scripts/deps.sh installs both.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(CMARK_GFM QUIET IMPORTED_TARGET libcmark-gfm)
endif()
find_library(CMARK_GFM_EXTENSIONS_LIBRARY cmark-gfm-extensions)
if(CMARK_GFM_FOUND AND CMARK_GFM_EXTENSIONS_LIBRARY)
  set(CELVAN_HELP_PAGES ON)
else()
  set(CELVAN_HELP_PAGES OFF)
  message(STATUS "cmark-gfm not found: no help pages are made (scripts/deps.sh installs it)")
endif()

# celvan_help_pages(<program> NAME <name shown> PAGES <topic> <file.md> ...)
# Makes the Help pages of a program from its Markdown documents (relative to
# the repository root): <topic>.html for each pair and an index.html of every
# heading, in <build>/share/celvan/help/<program>/, installed under
# share/celvan/help/<program>/. The Help items open introduction, contents,
# index and terms (KRVApp_PBC::inq_help_page_path); <program> is the
# program's name in lower case. Makes the target <program>_help, built with
# everything. Without cmark-gfm nothing is made and the Help items say so.
function(celvan_help_pages program)
  cmake_parse_arguments(ARG "" "NAME" "PAGES" ${ARGN})
  if(NOT CELVAN_HELP_PAGES)
    return()
  endif()
  if(NOT TARGET make_help_pages)
    add_executable(make_help_pages ${CELVAN_HELP_TOOL_SOURCE})
    target_link_libraries(make_help_pages PRIVATE PkgConfig::CMARK_GFM
                                                  ${CMARK_GFM_EXTENSIONS_LIBRARY})
    # A build tool: it stays out of bin/, among the build's own files.
    set_target_properties(make_help_pages PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  endif()
  set(dir ${CELVAN_SHARE_OUTPUT_DIRECTORY}/help/${program})
  set(args)
  set(sources)
  set(outputs ${dir}/index.html)
  list(LENGTH ARG_PAGES count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET ARG_PAGES ${i} topic)
    list(GET ARG_PAGES ${j} source)
    list(APPEND args "${topic}=${PROJECT_SOURCE_DIR}/${source}")
    list(APPEND sources ${PROJECT_SOURCE_DIR}/${source})
    list(APPEND outputs ${dir}/${topic}.html)
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND make_help_pages ${ARG_NAME} ${dir} ${args}
    DEPENDS make_help_pages ${sources}
    COMMENT "Making the help pages of ${ARG_NAME}"
    VERBATIM)
  add_custom_target(${program}_help ALL DEPENDS ${outputs})
  install(FILES ${outputs} DESTINATION ${CMAKE_INSTALL_DATADIR}/celvan/help/${program})
endfunction()
