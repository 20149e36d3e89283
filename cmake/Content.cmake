# The resource bundle and the sample CDN are generated from tools/content into
# RHYMES_BUNDLE_DIR. The generator runs again only when the script or an asset source
# changes; the stamp file records the last successful run.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

file(GLOB rhymes_content_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/content/*.py)
file(GLOB_RECURSE rhymes_content_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(rhymes_content_stamp ${CMAKE_BINARY_DIR}/content.stamp)

# The sample CDN's promo catalogue links its images by absolute URL: at the generated
# bundle here, rewritten for the prefix when installed (cmake/Install.cmake).
string(REGEX REPLACE "^bundle:" "file://${RHYMES_BUNDLE_DIR}/" rhymes_generated_promo_root "${RHYMES_PROMO_ROOT}")

# Another build folder of the same sources may lend its bundle: its files are linked here
# and only what names this folder is written again (CI's sanitizer builds use the first
# build's). Its stamp is a dependency, so a bundle generated there again is linked again.
set(RHYMES_CONTENT_FROM "" CACHE PATH "A build folder of these sources whose generated bundle is reused")
set(rhymes_content_reuse "")
set(rhymes_content_lender_stamp "")
if(RHYMES_CONTENT_FROM)
  set(rhymes_content_lender_stamp ${RHYMES_CONTENT_FROM}/content.stamp)
  if(EXISTS ${rhymes_content_lender_stamp})
    set(rhymes_content_reuse --reuse ${RHYMES_CONTENT_FROM}/bundle)
  else()
    message(WARNING "RHYMES_CONTENT_FROM: ${RHYMES_CONTENT_FROM} holds no generated bundle; generating one here")
    set(rhymes_content_lender_stamp "")
  endif()
endif()

cmake_host_system_information(RESULT rhymes_content_jobs QUERY NUMBER_OF_LOGICAL_CORES)
add_custom_command(
  OUTPUT ${rhymes_content_stamp}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/content/generate.py
          --assets ${CMAKE_SOURCE_DIR}/assets --out ${RHYMES_BUNDLE_DIR}
          --promo-root ${rhymes_generated_promo_root} --jobs ${rhymes_content_jobs} ${rhymes_content_reuse}
  COMMAND ${CMAKE_COMMAND} -E touch ${rhymes_content_stamp}
  DEPENDS ${rhymes_content_scripts} ${rhymes_content_sources} ${rhymes_content_lender_stamp}
  COMMENT "Generating the resource bundle and the sample CDN"
  USES_TERMINAL
  VERBATIM)
add_custom_target(rhymes_content DEPENDS ${rhymes_content_stamp})
