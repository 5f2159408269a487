# Installing on Linux (GNU install folders): the program, the PDF export's two fonts, the menu
# entry, the icon and the software centres' metadata; `cpack -G DEB` packs the same tree.
#   cmake --install build --prefix /usr/local      cd build && cpack -G DEB
include(GNUInstallDirs)

# The desktop entry, the icon and the AppStream component share the program's application id.
set(KELMORA_APP_ID app.kelmora.desktop)
set(KELMORA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kelmora-desktop)
set(KELMORA_LINUX_FILES ${PROJECT_SOURCE_DIR}/src/app/linux)

install(TARGETS kelmora-desktop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The export finds its fonts relative to its executable, wherever the tree was installed.
install(FILES ${KELMORA_ROBOTO_DIR}/Roboto-Regular.ttf ${KELMORA_ROBOTO_DIR}/Roboto-Bold.ttf
        DESTINATION ${KELMORA_DATA_DIR}/fonts)
file(RELATIVE_PATH kelmora_fonts_from_bindir ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/kelmora-desktop/fonts)
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/services/pdf_font_folder.cpp
  DIRECTORY ${PROJECT_SOURCE_DIR}/src/services
  PROPERTIES COMPILE_DEFINITIONS "KELMORA_FONTS_FROM_BINDIR=\"${kelmora_fonts_from_bindir}\"")

# The icon: the rail's logo glyph on a tile, drawn at build time from the compiled-in icon font
# into a hicolor tree (a scalable SVG and PNGs). The window takes the PNGs from the resources.
set(KELMORA_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_tree ${CMAKE_BINARY_DIR}/icons/hicolor)
set(icon_svg ${icon_tree}/scalable/apps/${KELMORA_APP_ID}.svg)
set(icon_pngs)
foreach(size ${KELMORA_ICON_SIZES})
  list(APPEND icon_pngs ${icon_tree}/${size}x${size}/apps/${KELMORA_APP_ID}.png)
endforeach()
add_executable(kelmora_app_icon ${PROJECT_SOURCE_DIR}/tools/app-icon/main.cpp)
target_include_directories(kelmora_app_icon PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kelmora_app_icon PRIVATE kelmora_fonts kelmora_utils Qt6::Gui)
target_compile_options(kelmora_app_icon PRIVATE ${KELMORA_WARNINGS})
add_custom_command(OUTPUT ${icon_svg} ${icon_pngs}
  COMMAND kelmora_app_icon ${icon_tree} ${KELMORA_APP_ID} ${KELMORA_ICON_SIZES}
  DEPENDS kelmora_app_icon
  COMMENT "Drawing the application icon"
  VERBATIM)
kelmora_empty_source(anchor app_icon_anchor)
add_library(kelmora_app_icon_resources STATIC ${anchor} ${icon_svg})
target_link_libraries(kelmora_app_icon_resources PUBLIC Qt6::Core)
qt_add_resources(kelmora_app_icon_resources kelmora_app_icon PREFIX /app-icon BASE ${icon_tree}
  FILES ${icon_pngs})
target_link_libraries(kelmora-desktop PRIVATE kelmora_app_icon_resources)

# The files drawn, one by one: a size dropped from the list leaves no stale picture installed.
set(icon_dest ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${icon_svg} DESTINATION ${icon_dest}/scalable/apps)
foreach(size ${KELMORA_ICON_SIZES})
  install(FILES ${icon_tree}/${size}x${size}/apps/${KELMORA_APP_ID}.png DESTINATION ${icon_dest}/${size}x${size}/apps)
endforeach()
install(FILES ${KELMORA_LINUX_FILES}/${KELMORA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KELMORA_LINUX_FILES}/${KELMORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package: its library dependencies come from what the program links
# (dpkg-shlibdeps); the Qt plugins and translations it loads at run time are named here.
set(CPACK_PACKAGE_NAME kelmora-desktop)
set(CPACK_PACKAGE_VENDOR Kelmora)
set(CPACK_PACKAGE_CONTACT "Kelmora <support@kelmora.app>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.kelmora.app)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Catalogue, map and export your archaeological finds")
# The extended description, in lines of Debian's width.
set(CPACK_PACKAGE_DESCRIPTION "A single-user desktop catalogue of archaeological finds. It imports the\n\
Kelmora mobile app's export and GPX files; lists, searches, edits, maps, charts\n\
and exports the finds (CSV, PDF); and backs up and restores the catalogue.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, qt6-image-formats-plugins")
include(CPack)
