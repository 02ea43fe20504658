# Shared build settings of every target of the project.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)

# Everything the platform layer talks to. Only platform/ includes these
# headers and links them; tools/, bench/ and tests link the encoders and the
# reference libraries they use themselves.
# FFmpeg is not linked: platform/Movie.cpp opens its libraries when the
# first movie is opened (with their codecs' libraries they are most of the
# program's start-up), by the names of the libraries compiled against.
add_library(sorvane_external INTERFACE)
target_link_libraries(sorvane_external INTERFACE
  PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::FONTCONFIG PkgConfig::HARFBUZZ
  PkgConfig::VORBIS Threads::Threads ${CMAKE_DL_LIBS})
target_include_directories(sorvane_external INTERFACE ${FFMPEG_INCLUDE_DIRS})
foreach(_ff IN ITEMS avformat swscale swresample)
  find_library(_ff_path_${_ff} NAMES ${_ff} HINTS ${FFMPEG_LIBRARY_DIRS})
  execute_process(COMMAND readelf -d ${_ff_path_${_ff}} OUTPUT_VARIABLE _ff_dynamic ERROR_QUIET)
  string(REGEX MATCH "Library soname: \\[([^]]+)\\]" _ff_match "${_ff_dynamic}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "cannot read the shared library name of ${_ff} (${_ff_path_${_ff}})")
  endif()
  string(TOUPPER ${_ff} _ff_upper)
  target_compile_definitions(sorvane_external INTERFACE SORVANE_SONAME_${_ff_upper}="${CMAKE_MATCH_1}")
endforeach()

set(SORVANE_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# GCC 12 reports -Wrestrict inside its own <string> for a string literal
# added to a temporary std::string (a known false alarm of that release), so
# the check is off there; other compilers keep it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND SORVANE_WARNINGS -Wno-restrict)
endif()
option(SORVANE_WERROR "Treat compiler warnings as errors (GCC)" OFF)
if(SORVANE_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SORVANE_WARNINGS -Werror)
endif()
set(SORVANE_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

function(sorvane_target_flags target)
  target_compile_options(${target} PRIVATE ${SORVANE_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(SORVANE_SANITIZE)
    target_compile_options(${target} PRIVATE ${SORVANE_SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${SORVANE_SANITIZE_FLAGS})
  endif()
  if(SORVANE_FUZZ)
    # Coverage instrumentation for everything the fuzz targets call; only the
    # fuzz programs themselves link libFuzzer's driver.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link
                           -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/coverage-ignorelist.txt)
  endif()
endfunction()

# One static library per folder: every .cpp below the folder, except the
# sources of the main program in app/main/. DEPENDS names the libraries
# directly below it in the one-way order; scripts/check-layers checks that the
# includes keep to that order.
function(sorvane_library name)
  cmake_parse_arguments(PARSE_ARGV 1 _lib "" "" "DEPENDS")
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER _sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/main/")
  if(NOT _sources)
    set(_empty ${CMAKE_CURRENT_BINARY_DIR}/empty_${name}.cpp)
    file(WRITE ${_empty} "// no sources yet\n")
    set(_sources ${_empty})
  endif()
  add_library(sorvane_${name} STATIC ${_sources})
  sorvane_target_flags(sorvane_${name})
  foreach(dep IN LISTS _lib_DEPENDS)
    target_link_libraries(sorvane_${name} PUBLIC sorvane_${dep})
  endforeach()
endfunction()
