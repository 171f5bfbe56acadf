# Installing like desktop software (`cmake --install`), the Debian package
# (`cpack`, or `make package`) and the checks of both. The data files are in
# packaging/.

include(GNUInstallDirs)

set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(PACKAGING_BUILD_DIR ${CMAKE_BINARY_DIR}/packaging)
set(MITOITIN_METAINFO invalid.mitoitin.Mitoitin.metainfo.xml)
file(MAKE_DIRECTORY ${PACKAGING_BUILD_DIR})

# Manual pages and the changelog go in compressed, as Debian's policy asks;
# -n keeps the name and time out, so the bytes depend on the text only.
function(mitoitin_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

mitoitin_gzip(${PACKAGING_DIR}/mitoitin-cli.1 ${PACKAGING_BUILD_DIR}/mitoitin-cli.1.gz)
mitoitin_gzip(${PACKAGING_DIR}/changelog ${PACKAGING_BUILD_DIR}/changelog.gz)
set(packaging_outputs ${PACKAGING_BUILD_DIR}/mitoitin-cli.1.gz ${PACKAGING_BUILD_DIR}/changelog.gz)

install(TARGETS mitoitin-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PACKAGING_BUILD_DIR}/mitoitin-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PACKAGING_DIR}/mitoitin-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME mitoitin-cli)
install(FILES ${PACKAGING_DIR}/copyright ${PACKAGING_BUILD_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET mitoitin)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  mitoitin_gzip(${PACKAGING_DIR}/mitoitin.1 ${PACKAGING_BUILD_DIR}/mitoitin.1.gz)
  list(APPEND packaging_outputs ${PACKAGING_BUILD_DIR}/mitoitin.1.gz)
  # The menus' and docks' sizes, drawn from the one SVG.
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${PACKAGING_BUILD_DIR}/icons/${size}x${size}/mitoitin.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGING_BUILD_DIR}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PACKAGING_DIR}/mitoitin.svg
      DEPENDS ${PACKAGING_DIR}/mitoitin.svg VERBATIM)
    list(APPEND packaging_outputs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()

  install(TARGETS mitoitin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PACKAGING_BUILD_DIR}/mitoitin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PACKAGING_DIR}/mitoitin.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PACKAGING_DIR}/mitoitin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PACKAGING_DIR}/${MITOITIN_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

add_custom_target(mitoitin_packaging_files ALL DEPENDS ${packaging_outputs})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mitoitin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Mitoitin)
set(CPACK_PACKAGE_CONTACT "Mitoitin <palaute@mitoitin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prepare photos for online auction listings")
# Lines as they are to be shown: dpkg does not wrap them.
set(CPACK_PACKAGE_DESCRIPTION [[
Mitoitin resizes photos to the sizes auction sites and web pages take
(Huutonet's 800 x 600 limit, fixed widths, a custom width or height),
adjusts brightness, contrast and lightness, stamps a text watermark and a
logo, and compresses the result to JPEG with a live size in kilobytes. One
picture or a whole folder is saved at once, or a picture is uploaded to an
image host and its link is put on the clipboard.

The package holds the window (mitoitin), whose user interface is in
Finnish, and the command line (mitoitin-cli) for converting pictures and
folders in scripts.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# cpack packs what is built (`make package` builds first) instead of
# building every target, the tests' too, on its own.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_SOURCE_DIR}/dist)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://mitoitin.invalid/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the window's font
# (Liberation Sans in place of Arial), the text watermark's font lookup, and
# Qt's display plugins, which libqt6gui6 only recommends.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fontconfig, qt6-qpa-plugins")
# Qt's own dialogs in Finnish; without it they stay in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)

# The checks, for the whole program as released: not for the builds of the
# command line alone, with or without sanitizers.
if(NOT TARGET mitoitin OR MITOITIN_SANITIZE)
  return()
endif()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
find_program(LINTIAN lintian REQUIRED)
add_test(NAME packaging_desktop_entry
  COMMAND ${DESKTOP_FILE_VALIDATE} ${PACKAGING_DIR}/mitoitin.desktop)
add_test(NAME packaging_metainfo
  COMMAND ${APPSTREAMCLI} validate --no-net ${PACKAGING_DIR}/${MITOITIN_METAINFO})
add_test(NAME packaging_installed
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/packaging/installed_test.sh
    ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
add_test(NAME packaging_lintian
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/packaging/lintian_test.sh
    ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND} ${LINTIAN})
