# The delivered report templates go beside the program, in bin/Qr/, where the
# report operations look for them. Include after add_subdirectory(src).
file(GLOB VELMORA_QR_TEMPLATES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Qr/*.json)
set(VELMORA_QR_STAMP ${CMAKE_BINARY_DIR}/qr.stamp)
add_custom_command(OUTPUT ${VELMORA_QR_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/Qr
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELMORA_QR_TEMPLATES} ${CMAKE_BINARY_DIR}/bin/Qr/
  COMMAND ${CMAKE_COMMAND} -E touch ${VELMORA_QR_STAMP}
  DEPENDS ${VELMORA_QR_TEMPLATES}
  COMMENT "Copying the report templates to bin/Qr"
  VERBATIM)
add_custom_target(velmora_qr ALL DEPENDS ${VELMORA_QR_STAMP})
if(TARGET VelmoraGL)
  add_dependencies(VelmoraGL velmora_qr)
endif()
