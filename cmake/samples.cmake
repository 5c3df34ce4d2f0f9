# The sample workbooks of the spreadsheet import go beside the program.
file(GLOB VELMORA_SAMPLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/samples/sample*.xls*)
set(VELMORA_SAMPLES_STAMP ${CMAKE_BINARY_DIR}/samples.stamp)
add_custom_command(OUTPUT ${VELMORA_SAMPLES_STAMP}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELMORA_SAMPLES} ${CMAKE_BINARY_DIR}/bin/
  COMMAND ${CMAKE_COMMAND} -E touch ${VELMORA_SAMPLES_STAMP}
  DEPENDS ${VELMORA_SAMPLES}
  COMMENT "Copying the sample workbooks to bin"
  VERBATIM)
add_custom_target(velmora_samples ALL DEPENDS ${VELMORA_SAMPLES_STAMP})
