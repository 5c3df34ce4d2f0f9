# Pictures of the commands. resources/command-icons.txt names a picture of
# the Breeze icon theme for every command; the build copies each into the
# program's resources as :/icons/<command>.svg. Include after velmora_ui.
set(VELMORA_ICON_THEME "/usr/share/icons/breeze" CACHE PATH "root folder of the Breeze icon theme")
set(VELMORA_ICON_TABLE ${PROJECT_SOURCE_DIR}/resources/command-icons.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELMORA_ICON_TABLE})
file(STRINGS ${VELMORA_ICON_TABLE} velmora_icon_lines REGEX "^[A-Za-z]")
set(velmora_icons)
foreach(line IN LISTS velmora_icon_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(GET fields 0 command)
  list(GET fields 1 picture)
  set(source ${VELMORA_ICON_THEME}/${picture}.svg)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "No picture ${picture} for ${command} under ${VELMORA_ICON_THEME}: "
                        "install the package breeze-icon-theme (scripts/install-deps.sh)")
  endif()
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/icons/${command}.svg)
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    DEPENDS ${source} ${VELMORA_ICON_TABLE}
    VERBATIM)
  list(APPEND velmora_icons ${copy})
endforeach()
qt_add_resources(velmora_ui "icons" PREFIX "/icons" BASE ${CMAKE_CURRENT_BINARY_DIR}/icons FILES ${velmora_icons})
