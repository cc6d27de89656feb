# Quillmark.cmake - the libraries of one deliverable column, and programs built from them.

# Warnings for our own code.
function(quillmark_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)
endfunction()

# quillmark_variant(NAME TARGET_ID [GL] [NOSDL]): libraries qm_runtime_NAME, qm_shapes_NAME and
# qm_app_NAME compiled with QM_TARGET=TARGET_ID. GL adds the OpenGL renderer. NOSDL leaves SDL out
# (QM_NO_SDL=1): the runtime shows its frames nowhere, through its display-free platform, so the
# program can be linked statically where no static SDL can be.
function(quillmark_variant name target_id)
  cmake_parse_arguments(ARG "GL;NOSDL" "" "" ${ARGN})
  set(root ${PROJECT_SOURCE_DIR})
  file(GLOB runtime_sources CONFIGURE_DEPENDS ${root}/runtime/*.cpp)
  list(REMOVE_ITEM runtime_sources ${root}/runtime/entry.cpp ${root}/runtime/render_gl.cpp)
  if(ARG_GL)
    list(APPEND runtime_sources ${root}/runtime/render_gl.cpp)
  endif()
  if(ARG_NOSDL)
    # Every runtime file that includes SDL: a new one must be listed here too.
    list(REMOVE_ITEM runtime_sources ${root}/runtime/platform_sdl.cpp ${root}/runtime/sdl_window.cpp
         ${root}/runtime/platform_headless.cpp)
  endif()
  file(GLOB shapes_sources CONFIGURE_DEPENDS ${root}/shapes/*.cpp)
  file(GLOB app_sources CONFIGURE_DEPENDS ${root}/app/*.cpp)

  add_library(qm_runtime_${name} STATIC ${runtime_sources})
  target_include_directories(qm_runtime_${name} PUBLIC ${root})
  target_compile_definitions(qm_runtime_${name} PUBLIC QM_TARGET=${target_id})
  if(ARG_NOSDL)
    target_compile_definitions(qm_runtime_${name} PUBLIC QM_NO_SDL=1)
  else()
    target_link_libraries(qm_runtime_${name} PUBLIC SDL2::SDL2)
  endif()
  if(ARG_GL)
    target_link_libraries(qm_runtime_${name} PUBLIC OpenGL::GL)
  endif()

  add_library(qm_shapes_${name} STATIC ${shapes_sources})
  target_link_libraries(qm_shapes_${name} PUBLIC qm_runtime_${name})

  add_library(qm_app_${name} STATIC ${app_sources})
  target_link_libraries(qm_app_${name} PUBLIC qm_shapes_${name})

  foreach(lib qm_runtime_${name} qm_shapes_${name} qm_app_${name})
    quillmark_warnings(${lib})
  endforeach()
endfunction()

# quillmark_program(EXE VARIANT [STATIC]): the program of a column, with a Media folder beside it.
# STATIC links it as one self-contained file.
function(quillmark_program exe variant)
  cmake_parse_arguments(ARG "STATIC" "" "" ${ARGN})
  add_executable(${exe} ${PROJECT_SOURCE_DIR}/runtime/entry.cpp)
  target_link_libraries(${exe} PRIVATE qm_app_${variant})
  if(ARG_STATIC)
    target_link_options(${exe} PRIVATE -static)
  endif()
  quillmark_warnings(${exe})
  add_custom_command(TARGET ${exe} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/Media $<TARGET_FILE_DIR:${exe}>/Media)
endfunction()
