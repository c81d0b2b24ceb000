# The Windows build (mingw-w64): what differs from the Linux build, in one place.
#
# - Sources: a file NAME_windows.cpp (in any layer) builds in place of NAME.cpp beside it, or
#   on its own when there is no NAME.cpp; other systems leave the _windows files out
#   (sheetout_select_platform_sources).
# - JPEG and PNG are decoded by the Windows Imaging Component, so there is no libjpeg/libpng.
# - The C++ runtime, libgcc and winpthread are linked statically: the DLL and the programs
#   need only system DLLs.
# - sheetout.dll exports exactly the names and ordinals of cmake/sheetout.def.

# Keeps the files of this system from the source list in the variable listVar.
function(sheetout_select_platform_sources listVar)
  set(sources ${${listVar}})
  if(WIN32)
    foreach(src ${sources})
      if(src MATCHES "^(.*/)?([^/]+)_windows\\.cpp$")
        list(FILTER sources EXCLUDE REGEX "/${CMAKE_MATCH_2}\\.cpp$")
      endif()
    endforeach()
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  set(${listVar} ${sources} PARENT_SCOPE)
endfunction()

if(NOT WIN32)
  return()
endif()

if(NOT MINGW)
  message(FATAL_ERROR "The Windows build is made with mingw-w64 (cmake/toolchains/)")
endif()

# Speed and memory are measured on Linux (bench/RESULTS.md); under Wine they would tell little.
set(SHEETOUT_BUILD_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)

add_link_options(-static)
set(ZLIB_USE_STATIC_LIBS ON)  # libz.a of libz-mingw-w64-dev, not zlib1.dll
# Windows Vista and later: the wide file API, WIC and the locale-name functions.
add_compile_definitions(_WIN32_WINNT=0x0600 WINVER=0x0600 UNICODE _UNICODE NOMINMAX)
set(SHEETOUT_SYSTEM_LIBS windowscodecs ole32 uuid)
add_library(Windows::Imaging INTERFACE IMPORTED)  # WIC, for the JPEG and PNG decoders
set_target_properties(Windows::Imaging PROPERTIES INTERFACE_LINK_LIBRARIES "${SHEETOUT_SYSTEM_LIBS}")

# The def file of this architecture: the 64-bit names carry no stdcall decoration.
set(SHEETOUT_DEF_FILE ${PROJECT_BINARY_DIR}/sheetout.def)
file(READ ${PROJECT_SOURCE_DIR}/cmake/sheetout.def SHEETOUT_DEF_TEXT)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  string(REGEX REPLACE "@[0-9]+ @" " @" SHEETOUT_DEF_TEXT "${SHEETOUT_DEF_TEXT}")
endif()
file(CONFIGURE OUTPUT ${SHEETOUT_DEF_FILE} CONTENT "${SHEETOUT_DEF_TEXT}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/sheetout.def)

# Called for the shared library target once it exists.
function(sheetout_windows_dll target)
  target_sources(${target} PRIVATE ${SHEETOUT_DEF_FILE})
  set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "lib" SOVERSION "" VERSION "")
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(${target} PRIVATE -Wl,--kill-at)
    # ld's import library would name the undecorated symbols; a host compiled against the
    # header calls the stdcall names (_XlsJobOpen@0), which dlltool -k maps to the exports.
    find_program(SHEETOUT_DLLTOOL NAMES ${SHEETOUT_MINGW_TRIPLE}-dlltool REQUIRED)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${SHEETOUT_DLLTOOL} -k -d ${SHEETOUT_DEF_FILE} -D sheetout.dll
              -l $<TARGET_LINKER_FILE:${target}>
      VERBATIM)
  endif()
endfunction()

# nlohmann-json is headers only and the same for every system: the Debian headers, without
# the rest of /usr/include.
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(SHEETOUT_JSON_DIR ${PROJECT_BINARY_DIR}/nlohmann-include)
  file(MAKE_DIRECTORY ${SHEETOUT_JSON_DIR})
  file(CREATE_LINK /usr/include/nlohmann ${SHEETOUT_JSON_DIR}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${SHEETOUT_JSON_DIR})
  set(nlohmann_json_FOUND TRUE)
endif()

# GoogleTest from Debian's sources, built with the cross compiler.
if(SHEETOUT_BUILD_TESTS AND NOT TARGET GTest::gtest AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set(GTest_FOUND TRUE)  # googletest's own CMakeLists names its targets GTest::gtest(_main)
endif()

# One Wine prefix per build folder, made once by the test fixture "wine_prefix".
set(SHEETOUT_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${SHEETOUT_WINEPREFIX}
    WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= wine)
