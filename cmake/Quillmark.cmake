# Quillmark.cmake - the libraries of one deliverable column, and programs built from them.

# Warnings for our own code, every one an error: conversions that may change a value or its sign
# are written out, so each one in the code is meant.
function(quillmark_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                         -Wno-unused-parameter -Wconversion -Wsign-conversion -Werror)
endfunction()

# quillmark_variant(NAME COLUMN PLATFORM RENDERER): libraries qm_runtime_NAME, qm_shapes_NAME and
# qm_app_NAME for one row of the deliverable table. COLUMN is the project-defaults column
# (LINUX, LINUX_GL, MAC, WINCE, GP2X, WIZ), PLATFORM the platform backend (sdl or null) and
# RENDERER the renderer backend (software or opengl); runtime/core/build_target.h derives the
# rest. The software renderer and the null platform are in every runtime: tests and benchmarks
# compare against the one and run on the other. The runtime's entry sequence (entry.cpp) calls
# the program's __ProjectDefaults and __MainGameSub_ by name, so it is built into the program's
# own library, where the linker finds both; main.cpp, the process entry, only into programs.
function(quillmark_variant name column platform renderer)
  set(root ${PROJECT_SOURCE_DIR}/runtime)
  file(GLOB runtime_sources CONFIGURE_DEPENDS
       ${root}/*.cpp ${root}/commands/*.cpp ${root}/core/*.cpp
       ${root}/platforms/null/*.cpp ${root}/renderers/*.cpp ${root}/renderers/software/*.cpp)
  list(REMOVE_ITEM runtime_sources ${root}/commands/entry.cpp ${root}/commands/main.cpp)
  if(platform STREQUAL "sdl")
    file(GLOB platform_sources CONFIGURE_DEPENDS ${root}/platforms/sdl/*.cpp)
  elseif(NOT platform STREQUAL "null")
    message(FATAL_ERROR "${name}: no platform backend named '${platform}'")
  endif()
  if(renderer STREQUAL "opengl")
    file(GLOB renderer_sources CONFIGURE_DEPENDS ${root}/renderers/opengl/*.cpp)
  elseif(NOT renderer STREQUAL "software")
    message(FATAL_ERROR "${name}: no renderer backend named '${renderer}'")
  endif()
  string(TOUPPER "${platform}" platform_id)
  string(TOUPPER "${renderer}" renderer_id)

  add_library(qm_runtime_${name} STATIC ${runtime_sources} ${platform_sources} ${renderer_sources})
  target_include_directories(qm_runtime_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(qm_runtime_${name} PUBLIC QM_TARGET=QM_TARGET_${column}
                             QM_PLATFORM=QM_PLATFORM_${platform_id} QM_RENDERER=QM_RENDERER_${renderer_id})
  if(platform STREQUAL "sdl")
    # Xlib for the handler of a lost X display; SDL's X11 driver loads the same library.
    target_link_libraries(qm_runtime_${name} PUBLIC SDL2::SDL2 X11::X11)
  endif()
  if(renderer STREQUAL "opengl")
    target_link_libraries(qm_runtime_${name} PUBLIC OpenGL::GL)
  endif()

  file(GLOB shapes_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/shapes/*.cpp)
  add_library(qm_shapes_${name} STATIC ${shapes_sources})
  target_link_libraries(qm_shapes_${name} PUBLIC qm_runtime_${name})

  file(GLOB app_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.cpp)
  add_library(qm_app_${name} STATIC ${app_sources} ${root}/commands/entry.cpp)
  target_link_libraries(qm_app_${name} PUBLIC qm_shapes_${name})

  foreach(lib qm_runtime_${name} qm_shapes_${name} qm_app_${name})
    quillmark_warnings(${lib})
  endforeach()
endfunction()

# quillmark_program(EXE VARIANT [STATIC]): the program of a column, with a Media folder beside it.
# STATIC links it as one self-contained file. The Media folder in the programs' folder is a link
# to the source Media folder (cmake/link_media.cmake), checked at every build: edits to Media show
# in the next run, with or without a rebuild.
function(quillmark_program exe variant)
  cmake_parse_arguments(ARG "STATIC" "" "" ${ARGN})
  add_executable(${exe} ${PROJECT_SOURCE_DIR}/runtime/commands/main.cpp)
  target_link_libraries(${exe} PRIVATE qm_app_${variant})
  if(ARG_STATIC)
    target_link_options(${exe} PRIVATE -static)
  endif()
  quillmark_warnings(${exe})
  if(NOT TARGET quillmark_media)
    add_custom_target(quillmark_media ALL
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/Media
              -DLINK=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Media -P ${PROJECT_SOURCE_DIR}/cmake/link_media.cmake
      VERBATIM)
  endif()
  add_dependencies(${exe} quillmark_media)
endfunction()
