# Build configuration, written into one generated header (BuildConfig.h).
include(GNUInstallDirs)
# The bundle is generated beside the binary; an installed binary finds it in the data folder of
# its prefix. Both are looked up relative to the running binary, so a prefix can move.
set(RHYMES_BUNDLE_DIR "${CMAKE_BINARY_DIR}/bundle")
# Debian keeps a game's binary in games/.
set(RHYMES_INSTALL_BINDIR games)
file(RELATIVE_PATH RHYMES_INSTALLED_BUNDLE "/prefix/${RHYMES_INSTALL_BINDIR}" "/prefix/${CMAKE_INSTALL_DATADIR}/rhymes")
# A URL starting with "bundle:" names a folder of the bundle, wherever the bundle is.
set(RHYMES_SAMPLE_CDN_ROOT "bundle:samplecdn")
# A build folder configured before kept the sample CDN as an absolute file:// URL of itself.
foreach(url RHYMES_CDN_BASE_URL RHYMES_PROMO_ROOT)
  string(FIND "${${url}}" "file://${CMAKE_BINARY_DIR}/bundle/samplecdn" at)
  if(at EQUAL 0)
    unset(${url} CACHE)
  endif()
endforeach()
set(RHYMES_CDN_BASE_URL "${RHYMES_SAMPLE_CDN_ROOT}/qb/rhymes/android/" CACHE STRING "Content CDN base URL (ends in /qb/rhymes/android/)")
set(RHYMES_PROMO_ROOT "${RHYMES_SAMPLE_CDN_ROOT}" CACHE STRING "Scheme and host of the promo catalogue")
set(RHYMES_SUPPORT_EMAIL "support@tamblo.example" CACHE STRING "Support e-mail address for feedback")
set(RHYMES_PACKAGE_ID "com.tamblo.kids_plumwood" CACHE STRING "Package identifier")
set(RHYMES_PRODUCT_NAME "Rhymes" CACHE STRING "Product name")
set(RHYMES_VERSION_TEXT "${PROJECT_VERSION}" CACHE STRING "Version text")
set(RHYMES_PRIVACY_URL "https://tamblo.example/privacy" CACHE STRING "Privacy policy page")
set(RHYMES_TERMS_URL "https://tamblo.example/terms" CACHE STRING "Terms of use page")
set(RHYMES_MAX_VIDEO_BYTES "2147483648" CACHE STRING "Largest video download in bytes; a larger one fails")
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildConfig.h.in ${CMAKE_BINARY_DIR}/generated/BuildConfig.h @ONLY)
