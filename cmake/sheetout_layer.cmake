# sheetout_layer(NAME [USES...]): the object library sheetout_NAME of the folder src/NAME.
#
# Its code includes headers as "NAME/file.h". The layer's include folder in the build tree
# holds one link, NAME -> src/NAME, so a layer sees the headers of exactly the layers it names
# (and what those name): an include of a layer above, or of one not named, is not found.
# USES names lower layers by folder; anything else (JPEG::JPEG) is linked as it stands.
function(sheetout_layer name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  sheetout_select_platform_sources(sources)  # NAME_windows.cpp in place of NAME.cpp on Windows
  set(view ${PROJECT_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${name} ${view}/${name} SYMBOLIC)

  add_library(sheetout_${name} OBJECT ${sources})
  target_include_directories(sheetout_${name} PUBLIC
    $<BUILD_INTERFACE:${view}>
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>)
  target_compile_definitions(sheetout_${name} PRIVATE SHEETOUT_BUILDING)
  target_compile_options(sheetout_${name} PRIVATE -Wall -Wextra)
  if(name IN_LIST SHEETOUT_O3_LAYERS)
    target_compile_options(sheetout_${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O3>)
  endif()
  foreach(use IN LISTS ARGN)
    if(TARGET sheetout_${use})
      target_link_libraries(sheetout_${name} PUBLIC sheetout_${use})
    elseif(use MATCHES "::")
      target_link_libraries(sheetout_${name} PUBLIC ${use})
    else()
      message(FATAL_ERROR "layer ${name} uses ${use}, which is not a layer below it")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY SHEETOUT_LAYERS sheetout_${name})
endfunction()
