include(GenerateExportHeader)

# trivanta_add_library(<Target> [SOURCES ...] [PUBLIC_LINK ...] [PRIVATE_LINK ...])
#
# One shared library per deliverable folder: public headers in include/<lower>/,
# internals in src/ (sub-folders allowed). Sources default to every .cpp under
# src/. Symbols are hidden; <lower>/<Target>Export.h defines <TARGET>_EXPORT.
function(trivanta_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINK;PRIVATE_LINK" ${ARGN})
  string(TOLOWER ${target} lower)
  string(TOUPPER ${target} upper)
  if(NOT ARG_SOURCES)
    file(GLOB_RECURSE ARG_SOURCES CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp")
  endif()
  if(NOT ARG_SOURCES)
    message(STATUS "${target}: no sources yet, skipped")
    return()
  endif()
  add_library(${target} SHARED ${ARG_SOURCES})
  generate_export_header(${target}
    BASE_NAME ${upper}
    EXPORT_MACRO_NAME ${upper}_EXPORT
    EXPORT_FILE_NAME "${CMAKE_BINARY_DIR}/generated/${lower}/${target}Export.h")
  target_include_directories(${target}
    PUBLIC
      "${CMAKE_CURRENT_SOURCE_DIR}/include"
      "${CMAKE_BINARY_DIR}/generated"
    PRIVATE
      "${CMAKE_CURRENT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LINK} PRIVATE ${ARG_PRIVATE_LINK})
  trivanta_warnings(${target})
endfunction()
