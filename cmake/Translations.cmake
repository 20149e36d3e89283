# The app's texts in every language. Each po/LANG.po (languages in po/LINGUAS) is compiled
# with msgfmt into locale/LANG/LC_MESSAGES/rhymes.mo beside the bundle, where the app looks,
# and installed under share/locale. The accented, longer pseudo-language en_XA is made from
# the template at build time and never installed. `cmake --build build --target rhymes_pot`
# refreshes po/rhymes.pot from the texts marked in src/ (Tr, TrN, N_).
find_program(RHYMES_MSGFMT msgfmt REQUIRED)
find_program(RHYMES_XGETTEXT xgettext REQUIRED)

set(RHYMES_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
set(RHYMES_POT ${CMAKE_SOURCE_DIR}/po/rhymes.pot)
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS rhymes_languages REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/LINGUAS)

set(rhymes_catalogues "")
function(rhymes_compile_catalogue language po)
  set(mo ${RHYMES_LOCALE_DIR}/${language}/LC_MESSAGES/rhymes.mo)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RHYMES_LOCALE_DIR}/${language}/LC_MESSAGES
    COMMAND ${RHYMES_MSGFMT} --check --output-file=${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${language} texts"
    VERBATIM)
  set(rhymes_catalogues ${rhymes_catalogues} ${mo} PARENT_SCOPE)
endfunction()

foreach(language ${rhymes_languages})
  rhymes_compile_catalogue(${language} ${CMAKE_SOURCE_DIR}/po/${language}.po)
  install(FILES ${RHYMES_LOCALE_DIR}/${language}/LC_MESSAGES/rhymes.mo
          DESTINATION ${CMAKE_INSTALL_DATADIR}/locale/${language}/LC_MESSAGES)
endforeach()

set(rhymes_pseudo_po ${CMAKE_BINARY_DIR}/po/en_XA.po)
add_custom_command(
  OUTPUT ${rhymes_pseudo_po}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/pseudo_po.py ${RHYMES_POT} ${rhymes_pseudo_po}
  DEPENDS ${RHYMES_POT} ${CMAKE_SOURCE_DIR}/tools/pseudo_po.py
  COMMENT "Making the pseudo-language's texts"
  VERBATIM)
rhymes_compile_catalogue(en_XA ${rhymes_pseudo_po})

add_custom_target(rhymes_catalogues ALL DEPENDS ${rhymes_catalogues})

file(GLOB_RECURSE rhymes_marked_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
add_custom_target(
  rhymes_pot
  COMMAND ${CMAKE_SOURCE_DIR}/tools/update_pot.sh ${RHYMES_XGETTEXT} ${RHYMES_POT}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Refreshing po/rhymes.pot from the marked texts"
  VERBATIM)
