# Installing: the binary under games/ (as Debian places a game's), its bundle under
# share/rhymes, a desktop entry, icons, AppStream metadata, the man page, the changelog and
# the copyright file. `cpack -G DEB` packages the same tree as a Debian package.
set(RHYMES_HOMEPAGE_URL "https://tamblo.example/rhymes" CACHE STRING "Home page named by the AppStream metadata")
set(RHYMES_DEVELOPER_NAME "Tamblo" CACHE STRING "Developer named by the AppStream metadata")
set(RHYMES_SCREENSHOT_URL "${RHYMES_HOMEPAGE_URL}/screenshots" CACHE STRING "Where the tour's screenshots are published")
set(RHYMES_RELEASE_DATE "2026-12-24" CACHE STRING "Release date of this version (YYYY-MM-DD)")
set(RHYMES_MAINTAINER "${RHYMES_DEVELOPER_NAME} Support <${RHYMES_SUPPORT_EMAIL}>" CACHE STRING
    "The package's maintainer: a name and an address")
set(rhymes_app_icon_sizes 48 128 256 512)

set(rhymes_packaging ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/rhymes.desktop.in ${rhymes_packaging}/${RHYMES_PACKAGE_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/rhymes.metainfo.xml.in
               ${rhymes_packaging}/${RHYMES_PACKAGE_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/rhymes.6.in ${rhymes_packaging}/rhymes.6.in @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${rhymes_packaging}/copyright @ONLY)
# The changelog's date is in the form of RFC 2822, weekday and all.
execute_process(COMMAND date -u -R -d "${RHYMES_RELEASE_DATE} 12:00" OUTPUT_VARIABLE rhymes_release_date_rfc2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${rhymes_packaging}/changelog @ONLY)

# The man page's SYNOPSIS and OPTIONS come from the command line's own table.
add_executable(write_manpage tools/manpage/write_manpage.cpp src/app/CommandLine.cpp)
target_include_directories(write_manpage PRIVATE src)
# Compressed as Debian ships them: no name or time stamp inside, so builds compare equal.
add_custom_command(
  OUTPUT ${rhymes_packaging}/rhymes.6 ${rhymes_packaging}/rhymes.6.gz ${rhymes_packaging}/changelog.gz
  COMMAND write_manpage ${rhymes_packaging}/rhymes.6.in ${rhymes_packaging}/rhymes.6
  COMMAND gzip -9nkf ${rhymes_packaging}/rhymes.6 ${rhymes_packaging}/changelog
  DEPENDS write_manpage ${rhymes_packaging}/rhymes.6.in ${rhymes_packaging}/changelog
  COMMENT "Writing the man page")
add_custom_target(rhymes_manpage ALL DEPENDS ${rhymes_packaging}/rhymes.6.gz ${rhymes_packaging}/changelog.gz)

install(TARGETS rhymes RUNTIME DESTINATION ${RHYMES_INSTALL_BINDIR})
# The fonts come from the system (fonts-comic-neue, fonts-noto-*) through fontconfig; the bundle's copy
# serves the build folder only.
install(DIRECTORY ${RHYMES_BUNDLE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/rhymes PATTERN appicon EXCLUDE
        PATTERN fonts EXCLUDE)
foreach(size ${rhymes_app_icon_sizes})
  install(FILES ${RHYMES_BUNDLE_DIR}/appicon/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${RHYMES_PACKAGE_ID}.png)
endforeach()
install(FILES ${rhymes_packaging}/${RHYMES_PACKAGE_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${rhymes_packaging}/${RHYMES_PACKAGE_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${rhymes_packaging}/rhymes.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${rhymes_packaging}/copyright ${rhymes_packaging}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RHYMES_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "nursery rhyme videos for young children")
# The summary above comes first. Debian shows the lines as they are: at most 80 characters.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A bright grid of nursery rhyme videos for children of two to six, with music,
sound effects and a parental gate in front of every grown-up action.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${RHYMES_HOMEPAGE_URL}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Added to what dpkg-shlibdeps finds: libmpv is opened at run time rather than linked, so the
# library scan cannot see it.
# The Noto fonts draw Arabic, Devanagari, Chinese and Japanese text, which Comic Neue lacks.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comic-neue, fonts-noto-core, fonts-noto-cjk, ${RHYMES_MPV_PACKAGE}")
# Links and the feedback mail open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
include(CPack)
