# What a Debian package holds (scripts/package.sh runs CPack). The layout is
# what the program recognises as installed: bin/ beside share/velmora/, which
# holds the delivered templates and samples; the shared library is private to
# the program. Include after qr.cmake and samples.cmake.
set(VELMORA_PRIVATE_LIBDIR lib/velmora)
install(TARGETS VelmoraGL VelmoraSetup velmora RUNTIME DESTINATION bin)
install(TARGETS Ostrakon LIBRARY DESTINATION ${VELMORA_PRIVATE_LIBDIR})
set_target_properties(VelmoraGL VelmoraSetup velmora PROPERTIES INSTALL_RPATH "$ORIGIN/../${VELMORA_PRIVATE_LIBDIR}")
install(FILES ${VELMORA_QR_TEMPLATES} DESTINATION share/velmora/Qr)
install(FILES ${VELMORA_SAMPLES} DESTINATION share/velmora/samples)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.desktop DESTINATION share/applications)

# The menu's icon in the theme's sizes, drawn from the picture the program
# shows as its window icon.
find_package(Qt6 REQUIRED COMPONENTS Svg)
set(VELMORA_ICON ${PROJECT_SOURCE_DIR}/resources/velmora.svg)
add_executable(velmora_render_icon ${PROJECT_SOURCE_DIR}/packaging/render-icon.cpp)
target_link_libraries(velmora_render_icon PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(velmora_render_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
set(velmora_icon_pngs)
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/velmora.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}
    COMMAND velmora_render_icon ${VELMORA_ICON} ${size} ${png}
    DEPENDS velmora_render_icon ${VELMORA_ICON}
    VERBATIM)
  list(APPEND velmora_icon_pngs ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(velmora_icons ALL DEPENDS ${velmora_icon_pngs})
install(FILES ${VELMORA_ICON} DESTINATION share/icons/hicolor/scalable/apps)

# CPack installs what is built; scripts/package.sh builds only the program's
# targets, not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Velmora maintainers <velmora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "production and warehouse management for small manufacturers")
set(CPACK_PACKAGE_DESCRIPTION "Catalogues of materials, products with bills of materials, clients and suppliers;
stock bills; production plans and launches; ledgers, statistics, printing and
spreadsheet export. Keeps its data in SQLite or in a PostgreSQL server.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_STRIP_FILES ON)
# The libraries come from dpkg-shlibdeps; what is loaded as a plug-in or run
# as a program is named here: the database drivers, the SVG icons, a font
# with the Chinese glyphs, pg_dump for backups of a PostgreSQL database.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, libqt6sql6-psql, libqt6svg6, fonts-wqy-microhei | fonts-wqy-zenhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client, qt6-translations-l10n, xdg-utils")
include(CPack)
