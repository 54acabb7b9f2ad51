#!/bin/sh
# The machine's layers, checked on the sources: which folder may include which. A program module
# reaches the machine only through platform/programme/; the devices, the BIOS and DOS never
# include a front end, the power-on or the settings; the product never includes the tests' or
# benchmarks' headers; only the window's files include SDL, only the page's files include
# Emscripten.
# Run from the source root.
set -u
echec=0

# includes_hors DOSSIER MOTIF: every project include in DOSSIER's sources not matching MOTIF.
# demo/main.cpp is the host's entry, not a program module: it runs the program on the machine.
includes_hors() {
  grep -rHoE '#include *"[^"]+"' "$1" --include='*.cpp' --include='*.h' |
    grep -v '^demo/main.cpp:#include "platform/machine.h"' | grep -vE "#include *\"($2)"
}

verifie() {
  dossier=$1 permis=$2
  [ -d "$dossier" ] || { echo "missing folder $dossier"; echec=1; return; }
  fautes=$(includes_hors "$dossier" "$permis")
  if [ -n "$fautes" ]; then
    echo "$dossier may include only $permis:"; echo "$fautes"; echec=1
  fi
}

# Headers that are not the project's (<...>) are not looked at; "..." includes all are.
programme='platform/programme/'
for module in demo image vesa2 diag screen13; do
  verifie "$module" "$programme|demo/|image/|vesa2/|diag/|screen13/"
done
verifie platform/programme "$programme"
verifie platform/materiel "$programme|platform/materiel/"
verifie platform/bios "$programme|platform/materiel/|platform/bios/"
verifie platform/dos "$programme|platform/materiel/|platform/bios/|platform/dos/"
verifie platform/frontaux "$programme|platform/materiel/|platform/bios/|platform/dos/|platform/frontaux/|platform/photos/|platform/reglages.h"
# The conversion of users' pictures is plain C++ that the page compiles too: it includes nothing else.
verifie platform/photos "platform/photos/"

# What only the tests and the benchmarks reach is declared under tests/ or bench/ (defined
# beside the state it touches): the product never includes those headers.
produit=$(grep -rlE '#include *"(tests|bench)/' demo image vesa2 diag screen13 platform --include='*.cpp' --include='*.h')
if [ -n "$produit" ]; then echo "the product includes a header of the tests or benchmarks:"; echo "$produit"; echec=1; fi

# seul_dans BIBLIOTHEQUE MOTIF DOSSIER FICHIER: the library's headers are included in DOSSIER
# and nowhere else, and FICHIER still includes them, so that the check cannot pass on files
# that moved away.
# BANC_PERMIS: a benchmark's baseline that uses the library on purpose may include it too.
seul_dans() {
  ailleurs=$(grep -rlE "#include *[<\"]$2" demo image vesa2 diag screen13 platform tools bench \
               --include='*.cpp' --include='*.h' | grep -v "^$3" | grep -vx "${BANC_PERMIS:-}")
  if [ -n "$ailleurs" ]; then echo "$1 included outside $3:"; echo "$ailleurs"; echec=1; fi
  if ! grep -qE "#include *[<\"]$2" "$4"; then
    echo "$4 no longer includes $1: this check looks in the wrong place"
    echec=1
  fi
}
seul_dans SDL SDL platform/frontaux/fenetre/ platform/frontaux/fenetre/fenetre.cpp
seul_dans Emscripten emscripten platform/frontaux/web/ platform/frontaux/web/web.cpp
BANC_PERMIS=bench/outils/decode_seul.cpp seul_dans ImageMagick Magick platform/frontaux/decodeur/ platform/frontaux/decodeur/decodeur.cpp
exit $echec
