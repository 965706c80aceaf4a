# What `cmake --install` lays out, and the Debian package made from it
# with `cpack -G DEB` (see the README).
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/install_windows.cmake)
  return()
endif()
include(GNUInstallDirs)

set(TAVIK_APP_ID org.tavikledge.TavikLedge)

install(TARGETS tavik-ledge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# An installed copy keeps its data in the user's data folder, never in its
# prefix; this file is how it knows (data/programfolder.h).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/installed DESTINATION ${CMAKE_INSTALL_DATADIR}/tavik-ledge)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${TAVIK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${TAVIK_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/data/${TAVIK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/data/${TAVIK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/${TAVIK_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/${TAVIK_APP_ID}-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TAVIK_APP_ID}.png)
endforeach()

# Manual pages, English and Russian, compressed as Debian wants them.
find_program(TAVIK_GZIP gzip)
foreach(page tavik-ledge tavik-ledge.ru)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/man/${page}.1 ${CMAKE_BINARY_DIR}/data/man/${page}.1 @ONLY)
  if(TAVIK_GZIP)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/data/man/${page}.1.gz
                       COMMAND ${TAVIK_GZIP} -9nc ${CMAKE_BINARY_DIR}/data/man/${page}.1 > ${CMAKE_BINARY_DIR}/data/man/${page}.1.gz
                       DEPENDS ${CMAKE_BINARY_DIR}/data/man/${page}.1 VERBATIM)
    list(APPEND TAVIK_MAN_PAGES ${CMAKE_BINARY_DIR}/data/man/${page}.1.gz)
  endif()
endforeach()
if(TAVIK_GZIP)
  add_custom_target(tavik_man_pages ALL DEPENDS ${TAVIK_MAN_PAGES})
  install(FILES ${CMAKE_BINARY_DIR}/data/man/tavik-ledge.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_BINARY_DIR}/data/man/tavik-ledge.ru.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1
          RENAME tavik-ledge.1.gz)
else()
  install(FILES ${CMAKE_BINARY_DIR}/data/man/tavik-ledge.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_BINARY_DIR}/data/man/tavik-ledge.ru.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1
          RENAME tavik-ledge.1)
endif()

# The Debian package.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavik-ledge)
if(TAVIK_GZIP)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/data/changelog.gz
                     COMMAND ${TAVIK_GZIP} -9nc ${CMAKE_CURRENT_LIST_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/data/changelog.gz
                     DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog VERBATIM)
  add_custom_target(tavik_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/data/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/data/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavik-ledge)
endif()

set(CPACK_PACKAGE_NAME tavik-ledge)
set(CPACK_PACKAGE_VENDOR "ALT_X _Tavik-Ledge")
set(CPACK_PACKAGE_CONTACT "ALT_X _Tavik-Ledge developers <tavik-ledge@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quick-launch bar with buttons for files and folders")
set(CPACK_PACKAGE_DESCRIPTION "A small tool window with a grid of square launch buttons under a strip of
group tabs. Drop a file or folder from the file manager onto a button: from
then on the button shows the file's icon, carries its name and opens it when
clicked. Ten groups of thirty buttons, and Alt+X brings the bar forward. The
interface is in Russian.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 platform plugin of Qt and the opener of targets are not libraries
# that the executable links, so shlibdeps cannot find them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "adwaita-icon-theme | icon-theme, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
include(CPack)
