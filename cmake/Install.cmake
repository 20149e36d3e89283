# Installing: the binary, its bundle under share/rhymes, a desktop entry, icons, AppStream
# metadata and a man page. `cpack -G DEB` packages the same tree as a Debian package.
set(RHYMES_HOMEPAGE_URL "https://tamblo.example/rhymes" CACHE STRING "Home page named by the AppStream metadata")
set(RHYMES_DEVELOPER_NAME "Tamblo" CACHE STRING "Developer named by the AppStream metadata")
set(RHYMES_SCREENSHOT_URL "${RHYMES_HOMEPAGE_URL}/screenshots" CACHE STRING "Where the tour's screenshots are published")
set(RHYMES_RELEASE_DATE "2026-12-24" CACHE STRING "Release date of this version (YYYY-MM-DD)")
set(rhymes_app_icon_sizes 48 128 256 512)

set(rhymes_packaging ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/rhymes.desktop.in ${rhymes_packaging}/${RHYMES_PACKAGE_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/rhymes.metainfo.xml.in
               ${rhymes_packaging}/${RHYMES_PACKAGE_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/rhymes.6.in ${rhymes_packaging}/rhymes.6 @ONLY)

install(TARGETS rhymes RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${RHYMES_BUNDLE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/rhymes PATTERN appicon EXCLUDE)
foreach(size ${rhymes_app_icon_sizes})
  install(FILES ${RHYMES_BUNDLE_DIR}/appicon/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${RHYMES_PACKAGE_ID}.png)
endforeach()
install(FILES ${rhymes_packaging}/${RHYMES_PACKAGE_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${rhymes_packaging}/${RHYMES_PACKAGE_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${rhymes_packaging}/rhymes.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The sample CDN's promo catalogue links its images by absolute file:// URL; point them at
# the installed bundle instead of the build folder.
if(RHYMES_PROMO_ROOT MATCHES "^bundle:")
  set(rhymes_promo_catalogue samplecdn/qb/rhymes/android/plumwood/moreapps.json)
  install(CODE "
    set(catalogue \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/rhymes/${rhymes_promo_catalogue}\")
    file(READ \"\${catalogue}\" text)
    string(REPLACE \"file://${RHYMES_BUNDLE_DIR}/\" \"file://\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/rhymes/\" text \"\${text}\")
    file(WRITE \"\${catalogue}\" \"\${text}\")
  ")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rhymes)
set(CPACK_PACKAGE_VENDOR "${RHYMES_DEVELOPER_NAME}")
set(CPACK_PACKAGE_CONTACT "${RHYMES_SUPPORT_EMAIL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "nursery rhyme videos for young children")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A bright grid of nursery rhyme videos for children of two to six, with music, sound\n effects and a parental gate in front of every grown-up action.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${RHYMES_HOMEPAGE_URL}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time rather than linked, so the library scan cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${RHYMES_MPV_PACKAGE}")
# Links and the feedback mail open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
include(CPack)
