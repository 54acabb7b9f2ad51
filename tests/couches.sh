#!/bin/sh
# The machine's layers, checked on the sources: which folder may include which. A program module
# reaches the machine only through platform/programme/; the devices, the BIOS and DOS never
# include a front end, the power-on or the settings; the product never includes the tests' or
# benchmarks' headers, and what only they reach is declared in a header of its own beside its
# definition; only the window's files include SDL, only the page's files include Emscripten.
# Run from the source root: sh tests/couches.sh [BUILD_FOLDER [avec_fenetre]].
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
  [ -e "$dossier" ] || { echo "missing $dossier"; echec=1; return; }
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
# Reading the settings is words only: the disk is the start's (frontaux/preparation.cpp).
for reglages in platform/reglages.h platform/reglages.cpp; do
  verifie "$reglages" "$programme|platform/materiel/|platform/bios/|platform/reglages.h"
done
# The command line is words only too; the root's other files (power-on, the bus, the entry) are
# the top of the house and may reach every layer below.
for arguments in platform/arguments.h platform/arguments.cpp; do
  verifie "$arguments" "$programme|platform/arguments.h"
done
racine=$(ls platform/*.cpp platform/*.h | grep -vE '^platform/(arguments|bus|machine|reglages)\.(cpp|h)$')
[ -z "$racine" ] || { echo "a file at the root of platform/ that the layers test does not place:"; echo "$racine"; echec=1; }

# The product never includes the tests' or benchmarks' headers.
produit=$(grep -rlE '#include *"(tests|bench)/' demo image vesa2 diag screen13 platform --include='*.cpp' --include='*.h')
if [ -n "$produit" ]; then echo "the product includes a header of the tests or benchmarks:"; echo "$produit"; echec=1; fi

# What only the tests and the benchmarks reach is declared in a header of its own beside its
# definition, NOM_essais.h, which NOM.cpp includes (so that the compiler checks both sides) and
# no other file of the product does.
for essais in $(find demo image vesa2 diag screen13 platform -name '*_essais.h' | sort); do
  definition=${essais%_essais.h}.cpp
  inclus=$(grep -rlE "#include *\"$essais\"" demo image vesa2 diag screen13 platform --include='*.cpp' --include='*.h')
  autres=$(printf '%s\n' "$inclus" | grep -vx "$definition" | grep -v '^$')
  if [ -n "$autres" ]; then echo "$essais is for the tests, yet the product includes it:"; echo "$autres"; echec=1; fi
  if ! printf '%s\n' "$inclus" | grep -qx "$definition"; then
    echo "$definition does not include $essais: the compiler no longer checks its hooks"; echec=1
  fi
done

# With a build folder: every source of the product is built there (a file joins a target only
# because someone listed it), with the warning for a function defined without a declaration
# (GCC's -Wmissing-declarations, Clang's -Wmissing-prototypes), so that no hook is declared only
# on the tests' side. The page's own files are built by the page's build only.
if [ $# -ge 1 ]; then
  commandes="$1/compile_commands.json"
  if [ ! -f "$commandes" ]; then
    echo "$commandes is missing: the build does not export its compile commands"; echec=1
  else
    racine=$(pwd)
    for source in $(find demo image vesa2 diag screen13 platform -name '*.cpp' | sort); do
      case "$source" in platform/frontaux/web/*) [ "$source" = platform/frontaux/web/touches_navigateur.cpp ] || continue ;; esac
      case "$source" in platform/frontaux/fenetre/*) [ "${2:-}" = avec_fenetre ] || continue ;; esac
      commande=$(grep -F "\"file\": \"$racine/$source\"" -B2 "$commandes" | grep '"command"')
      if [ -z "$commande" ]; then
        echo "$source is built by no target: list it in the CMakeLists.txt of its library"; echec=1
      elif ! printf '%s' "$commande" | grep -qE -- '-Wmissing-(declarations|prototypes)'; then
        echo "$source is built without the missing-declaration warning"; echec=1
      fi
    done
  fi
fi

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
