# Installed as a Debian program: the programs, the sample pictures, a manual page in section 6
# (games and demos) whose settings come from the program's own --help, the documents (copyright,
# changelog, glossary); `cpack -G DEB` makes the package, `cmake --build build --target
# uninstall` removes what `cmake --install` put in place.
include(GNUInstallDirs)
# Debian's documents folder is named for the package (GNUInstallDirs' DOCDIR is the project's name).
set(FONDU_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/demofondu)

install(TARGETS demofondu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(FONDU_INSTALLES "${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:demofondu>")
# The programs bin/demofondu hands a run to: the window (demofondu-fenetre) and the pictures'
# decoder (demofondu-images), found beside it or in ../lib/demofondu, whatever the prefix.
foreach(programme demofondu_fenetre demofondu_images)
  if(TARGET ${programme})
    install(TARGETS ${programme} RUNTIME DESTINATION lib/demofondu)
    list(APPEND FONDU_INSTALLES "lib/demofondu/$<TARGET_FILE_NAME:${programme}>")
  endif()
endforeach()
# Stripped (cpack, cmake --install --strip) as Debian strips a program: its symbols, and the
# .comment section where each compiler and object leaves its version.
if(CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(programme ${FONDU_INSTALLES})
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${programme}\" RESULT_VARIABLE code)
        if(NOT code EQUAL 0)
          message(FATAL_ERROR \"\${programme}: its .comment section could not be removed\")
        endif()
      endforeach()
    endif()
  ")
endif()
if(TARGET images_exemple)
  install(FILES ${FONDU_IMAGES_DIR}/Aube.pcx ${FONDU_IMAGES_DIR}/Brume.pcx
          DESTINATION ${CMAKE_INSTALL_DATADIR}/demofondu)
endif()

# The maintainer: Debian's own DEBFULLNAME and DEBEMAIL when the packager set them.
set(FONDU_MAINTENEUR_DEFAUT "DemoFondu developers <demofondu@example.org>")
if(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if(DEFINED ENV{DEBFULLNAME} AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(FONDU_MAINTENEUR_DEFAUT "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  else()
    set(FONDU_MAINTENEUR_DEFAUT "DemoFondu developers <$ENV{DEBEMAIL}>")
  endif()
endif()
set(FONDU_MAINTENEUR "${FONDU_MAINTENEUR_DEFAUT}" CACHE STRING "The package's maintainer: Name <address>")
# The changelog, signed by the maintainer: its top entry dates the manual page too.
configure_file(packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/paquet/changelog @ONLY)
set(FONDU_JOURNAL ${CMAKE_BINARY_DIR}/paquet/changelog)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/paquet/changelog.gz
  COMMAND gzip -9nc ${FONDU_JOURNAL} > ${CMAKE_BINARY_DIR}/paquet/changelog.gz
  DEPENDS ${FONDU_JOURNAL}
  COMMENT "Compressing the package's changelog")
# The glossary (the French reports and setting words in English), compressed as Debian keeps its
# documents.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/paquet/GLOSSARY.md.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/docs/GLOSSARY.md > ${CMAKE_BINARY_DIR}/paquet/GLOSSARY.md.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/GLOSSARY.md
  COMMENT "Compressing the glossary")
add_custom_target(documents_paquet ALL DEPENDS ${CMAKE_BINARY_DIR}/paquet/changelog.gz
                  ${CMAKE_BINARY_DIR}/paquet/GLOSSARY.md.gz)
install(FILES packaging/debian/copyright ${CMAKE_BINARY_DIR}/paquet/changelog.gz
        ${CMAKE_BINARY_DIR}/paquet/GLOSSARY.md.gz DESTINATION ${FONDU_DOCDIR})
install(FILES packaging/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME demofondu)

# The manual page in the build folder, for the folders of this build's prefix (man -l); the
# installed page is made again at install time, for the prefix it is installed under: the
# package's (/usr) when cpack installs it, --prefix for cmake --install.
set(FONDU_MANUEL ${CMAKE_BINARY_DIR}/demofondu.6)
set(FONDU_MANUEL_ARGUMENTS -DPROGRAMME=$<TARGET_FILE:demofondu> -DMODELE=${CMAKE_SOURCE_DIR}/docs/demofondu.6.in
    -DVERSION=${PROJECT_VERSION} -DJOURNAL=${FONDU_JOURNAL})
add_custom_command(
  OUTPUT ${FONDU_MANUEL}.gz
  COMMAND ${CMAKE_COMMAND} ${FONDU_MANUEL_ARGUMENTS} -DSORTIE=${FONDU_MANUEL}
          -DDONNEES=${CMAKE_INSTALL_FULL_DATADIR}/demofondu -DDOCUMENTS=${CMAKE_INSTALL_FULL_DATADIR}/doc/demofondu
          -P ${CMAKE_SOURCE_DIR}/tools/page_manuel.cmake
  COMMAND gzip -9nf ${FONDU_MANUEL}
  DEPENDS demofondu ${CMAKE_SOURCE_DIR}/docs/demofondu.6.in ${CMAKE_SOURCE_DIR}/tools/page_manuel.cmake
          ${FONDU_JOURNAL}
  COMMENT "Making the manual page")
add_custom_target(page_manuel ALL DEPENDS ${FONDU_MANUEL}.gz)
# The install-time folders: relative ones under the prefix the install runs with.
set(CMAKE_INSTALL_FONDU_DOCDIR ${FONDU_DOCDIR})
foreach(dossier DATADIR FONDU_DOCDIR MANDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dossier}}")
    set(FONDU_INSTALLE_${dossier} "${CMAKE_INSTALL_${dossier}}")
  else()
    set(FONDU_INSTALLE_${dossier} "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_${dossier}}")
  endif()
endforeach()
list(JOIN FONDU_MANUEL_ARGUMENTS "\" \"" FONDU_MANUEL_ARGUMENTS_CITES)
install(CODE "
  set(page \"${CMAKE_BINARY_DIR}/paquet/installe/demofondu.6\")
  file(MAKE_DIRECTORY \"${CMAKE_BINARY_DIR}/paquet/installe\")
  execute_process(COMMAND \"${CMAKE_COMMAND}\" \"${FONDU_MANUEL_ARGUMENTS_CITES}\" \"-DSORTIE=\${page}\"
                          \"-DDONNEES=${FONDU_INSTALLE_DATADIR}/demofondu\" \"-DDOCUMENTS=${FONDU_INSTALLE_FONDU_DOCDIR}\"
                          -P \"${CMAKE_SOURCE_DIR}/tools/page_manuel.cmake\" RESULT_VARIABLE code)
  if(code EQUAL 0)
    execute_process(COMMAND gzip -9nf \"\${page}\" RESULT_VARIABLE code)
  endif()
  if(NOT code EQUAL 0)
    message(FATAL_ERROR \"The manual page could not be made for \${CMAKE_INSTALL_PREFIX}\")
  endif()
  file(INSTALL DESTINATION \"${FONDU_INSTALLE_MANDIR}/man6\" TYPE FILE FILES \"\${page}.gz\")
")

# cmake --build build --target uninstall: removes the files install_manifest.txt lists, never a
# file the package manager owns (cpack's own install rewrites that list with the package's paths).
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFESTE=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_SOURCE_DIR}/cmake/desinstalle.cmake
  COMMENT "Removing the installed files")

# cpack -G DEB: the package's dependencies are found from the libraries the programs link
# (dpkg-shlibdeps: SDL2 for the window program, ImageMagick for the pictures' decoder); a library
# a program opens at run time is named here by hand. Lintian-clean at --pedantic; see
# docs/PACKAGING.md.
set(FONDU_PAQUETS_EN_PLUS "" CACHE STRING
    "Debian packages of the libraries the program opens at run time, beyond libx11-6 (comma-separated)")
set(FONDU_OUVERTS "")
if(FONDU_FENETRE_CONSTRUITE)
  list(APPEND FONDU_OUVERTS libx11-6)  # Xlib, reached with dlopen for its error handlers
endif()
if(FONDU_PAQUETS_EN_PLUS)
  list(APPEND FONDU_OUVERTS "${FONDU_PAQUETS_EN_PLUS}")
endif()
list(JOIN FONDU_OUVERTS ", " FONDU_OUVERTS)
set(CPACK_PACKAGE_NAME demofondu)
set(CPACK_PACKAGE_VENDOR "DemoFondu")
set(CPACK_PACKAGE_CONTACT "${FONDU_MAINTENEUR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS graphics demo morphing one picture into another, on a small virtual PC")
set(CPACK_PACKAGE_DESCRIPTION "A small DOS graphics demo on a virtual PC built into the program: two PCX
pictures in 320x200 with 256 colours, turned to gray, the second morphed into
the first; in an SDL2 window, or headless with PNG captures.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The program is installed in bin, not games: not a game but a demo, in the misc section.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${FONDU_OUVERTS}")
set(CPACK_STRIP_FILES ON)
include(CPack)
