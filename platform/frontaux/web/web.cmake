# The page's build under Emscripten: the build-time tools run on the host, so they are compiled
# with the host's own compiler; the program is linked with Asyncify so that its blocking waits
# hand the browser's thread back; fondu_site_web() lays out the page in site/.

find_program(FONDU_CXX_HOTE NAMES c++ g++ clang++ REQUIRED DOC "The host's C++ compiler, for the build-time tools")
set(FONDU_HOTE_DIR ${CMAKE_BINARY_DIR}/hote)

# fondu_outil_hote(NOM SOURCES... [LIENS -lz]): a host executable ${FONDU_HOTE_DIR}/NOM; a
# relative source is in the source tree, an absolute one may be generated.
function(fondu_outil_hote nom)
  cmake_parse_arguments(PARSE_ARGV 1 OUTIL "" "" "SOURCES;LIENS")
  set(sources)
  foreach(s IN LISTS OUTIL_SOURCES)
    if(IS_ABSOLUTE ${s})
      list(APPEND sources ${s})
    else()
      list(APPEND sources ${CMAKE_SOURCE_DIR}/${s})
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${FONDU_HOTE_DIR}/${nom}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FONDU_HOTE_DIR}
    COMMAND ${FONDU_CXX_HOTE} -std=c++20 -O2 -I${CMAKE_SOURCE_DIR} ${sources} ${OUTIL_LIENS} -o ${FONDU_HOTE_DIR}/${nom}
    DEPENDS ${sources}
    COMMENT "Building the host tool ${nom}")
endfunction()

set(FONDU_POLICES_DIR "/usr/share/consolefonts" CACHE PATH "Folder holding default8x16.psf.gz and lat1-08.psf.gz")
fondu_outil_hote(convertit_polices SOURCES tools/convertit_polices.cpp platform/programme/cp437.cpp LIENS -lz)
set(FONDU_POLICES_CPP ${CMAKE_BINARY_DIR}/generes/polices_donnees.cpp)
add_custom_command(
  OUTPUT ${FONDU_POLICES_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generes
  COMMAND ${FONDU_HOTE_DIR}/convertit_polices ${FONDU_POLICES_DIR}/default8x16.psf.gz ${FONDU_POLICES_DIR}/lat1-08.psf.gz ${FONDU_POLICES_CPP}
  DEPENDS ${FONDU_HOTE_DIR}/convertit_polices ${FONDU_POLICES_DIR}/default8x16.psf.gz ${FONDU_POLICES_DIR}/lat1-08.psf.gz
  COMMENT "Converting the console fonts")

fondu_outil_hote(fabrique_images SOURCES tools/fabrique_images.cpp platform/photos/pcx_ecran.cpp platform/photos/quantification.cpp)
# The page's icon, drawn from the machine's own text font.
fondu_outil_hote(icone SOURCES platform/frontaux/web/outils/icone.cpp ${FONDU_POLICES_CPP})

# The machine stops a process by throwing; the page's program must catch it.
add_compile_options(-fexceptions)

set(FONDU_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(FONDU_WEB_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

# The program linked for the page, and the page beside it: index.html, page.js, page.css, the
# program's .js and .wasm (a factory, AllumeMachine, that powers a new machine on at each call),
# the sample pictures, the icon, and the README, licence and source the page links to.
function(fondu_site_web cible)
  # Emscripten's link steps run JavaScript tools on the system's Node, which finds Debian's
  # JavaScript modules (acorn) only on this path when it is not Debian's own Node.
  set_target_properties(${cible} PROPERTIES CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
  set_target_properties(${cible} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FONDU_SITE_DIR} SUFFIX ".js")
  target_link_options(${cible} PRIVATE
    -fexceptions
    # Blocking waits unwind to the browser and resume; the machine's calls are deep.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    # main's code reaches the page through exit(), after the run's waits.
    -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lnodefs.js
    # Each power-on ("Play again") is a fresh instance: every device and module as at start.
    -sMODULARIZE=1 -sEXPORT_NAME=AllumeMachine
    "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','ccall','callMain','UTF8ToString']"
    "-sEXPORTED_FUNCTIONS=['_main','_FonduTexteEcran','_FonduTape','_FonduRefusAdresse','_FonduFilme','_FonduGardeFilm','_FonduGardeEcran','_FonduArrete','_FonduInsereImages','_malloc','_free']"
    --pre-js ${FONDU_WEB_SOURCE_DIR}/pre.js
    --js-library ${FONDU_WEB_SOURCE_DIR}/horloge.js
    --extern-post-js ${FONDU_WEB_SOURCE_DIR}/node.js)
  set_property(TARGET ${cible} APPEND PROPERTY LINK_DEPENDS
    ${FONDU_WEB_SOURCE_DIR}/pre.js ${FONDU_WEB_SOURCE_DIR}/horloge.js ${FONDU_WEB_SOURCE_DIR}/node.js)
  add_custom_command(
    OUTPUT ${FONDU_SITE_DIR}/Aube.pcx ${FONDU_SITE_DIR}/Brume.pcx
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FONDU_SITE_DIR}
    COMMAND ${FONDU_HOTE_DIR}/fabrique_images ${FONDU_SITE_DIR}
    DEPENDS ${FONDU_HOTE_DIR}/fabrique_images
    COMMENT "Making the sample pictures")
  set(page)
  foreach(f index.html page.js page.css)
    add_custom_command(
      OUTPUT ${FONDU_SITE_DIR}/${f}
      COMMAND ${CMAKE_COMMAND} -E copy ${FONDU_WEB_SOURCE_DIR}/${f} ${FONDU_SITE_DIR}/${f}
      DEPENDS ${FONDU_WEB_SOURCE_DIR}/${f})
    list(APPEND page ${FONDU_SITE_DIR}/${f})
  endforeach()
  add_custom_command(
    OUTPUT ${FONDU_SITE_DIR}/favicon.ico
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FONDU_SITE_DIR}
    COMMAND ${FONDU_HOTE_DIR}/icone ${FONDU_SITE_DIR}/favicon.ico
    DEPENDS ${FONDU_HOTE_DIR}/icone
    COMMENT "Drawing the page's icon")
  # What the page links to: the README rendered (its anchors as a forge makes them) with the
  # pictures it shows and the pages it links to, the licence, and the source as a tarball of the checked-out commit.
  find_program(FONDU_CMARK cmark REQUIRED DOC "cmark, which renders the README the page serves")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(images_readme demofondu.gif fin-du-fondu.png fenetre.png images-exemple.png)
  # The pages the README links to, each rendered beside it under its own name and title.
  set(pages_docs GLOSSARY Glossary SETTINGS Settings WEB "The web page" RELIABILITY Reliability
                 PERFORMANCE Performance PACKAGING Packaging MACHINE "The machine" FIDELITY Fidelity)
  set(sortie_readme ${FONDU_SITE_DIR}/README.html ${FONDU_SITE_DIR}/LICENSE.txt ${FONDU_SITE_DIR}/bench/README.html)
  set(sources_docs ${CMAKE_SOURCE_DIR}/bench/README.md)
  set(rendus_docs)
  while(pages_docs)
    list(POP_FRONT pages_docs nom titre)
    list(APPEND sortie_readme ${FONDU_SITE_DIR}/docs/${nom}.html)
    list(APPEND sources_docs ${CMAKE_SOURCE_DIR}/docs/${nom}.md)
    list(APPEND rendus_docs COMMAND ${Python3_EXECUTABLE} ${FONDU_WEB_SOURCE_DIR}/outils/readme_html.py
         ${CMAKE_SOURCE_DIR}/docs/${nom}.md ${FONDU_SITE_DIR}/docs/${nom}.html ${titre} ../index.html)
  endwhile()
  foreach(image IN LISTS images_readme)
    list(APPEND sortie_readme ${FONDU_SITE_DIR}/docs/${image})
  endforeach()
  list(TRANSFORM images_readme PREPEND ${CMAKE_SOURCE_DIR}/docs/ OUTPUT_VARIABLE sources_images)
  add_custom_command(
    OUTPUT ${sortie_readme}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FONDU_SITE_DIR}/docs ${FONDU_SITE_DIR}/bench
    COMMAND ${Python3_EXECUTABLE} ${FONDU_WEB_SOURCE_DIR}/outils/readme_html.py ${CMAKE_SOURCE_DIR}/README.md
            ${FONDU_SITE_DIR}/README.html
    ${rendus_docs}
    COMMAND ${Python3_EXECUTABLE} ${FONDU_WEB_SOURCE_DIR}/outils/readme_html.py ${CMAKE_SOURCE_DIR}/bench/README.md
            ${FONDU_SITE_DIR}/bench/README.html Benchmarks ../index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${FONDU_SITE_DIR}/LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${sources_images} ${FONDU_SITE_DIR}/docs/
    DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${sources_docs} ${CMAKE_SOURCE_DIR}/LICENSE ${sources_images}
            ${FONDU_WEB_SOURCE_DIR}/outils/readme_html.py
    COMMENT "Rendering the README and its pages for the page"
    VERBATIM)
  # Made at every build, from the commit checked out (what git archive sees), written aside.
  find_program(FONDU_GIT git REQUIRED DOC "git, which makes the source tarball the page serves")
  add_custom_target(source_web ALL
    COMMAND ${FONDU_GIT} -C ${CMAKE_SOURCE_DIR} archive --format=tar.gz --prefix=demofondu-${PROJECT_VERSION}/
            -o ${FONDU_SITE_DIR}/.demofondu-source.tar.gz HEAD
    COMMAND ${CMAKE_COMMAND} -E rename ${FONDU_SITE_DIR}/.demofondu-source.tar.gz ${FONDU_SITE_DIR}/demofondu-source.tar.gz
    COMMENT "Packing the source the page links to")
  add_custom_target(site_web ALL DEPENDS ${page} ${FONDU_SITE_DIR}/Aube.pcx ${FONDU_SITE_DIR}/Brume.pcx
                    ${FONDU_SITE_DIR}/favicon.ico ${sortie_readme} ${cible})
endfunction()
