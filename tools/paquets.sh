# The Debian packages the project needs, sourced by the set-up scripts.
# To build and run the demo (console-data holds the fonts the build converts; ImageMagick's
# Magick++ decodes the user's own pictures):
PAQUETS_DEMO=(g++ make cmake pkg-config libpng-dev zlib1g-dev libdeflate-dev libgif-dev libsdl2-dev console-data
              libmagick++-6.q16-dev)
# To run every test as well: GoogleTest and Google Benchmark, Clang for its build and the
# fuzzer, the X server and key driver for the window test, the tools whose PCX files and
# readings the decoder is checked against, the Debian package's tools (its dependencies found
# by dpkg-shlibdeps, the package checked by lintian, its copyright file by python3-debian's
# parser, its manual page by mandoc), and the CPU hog of tools/tests.sh --charge.
PAQUETS_TESTS=("${PAQUETS_DEMO[@]}" libgtest-dev libbenchmark-dev clang clang-format libclang-rt-14-dev xvfb
               xauth xdotool netpbm imagemagick python3-pil dpkg-dev lintian python3-debian mandoc stress-ng)
# To build the page and test it in a browser: Emscripten (its JavaScript tools run on Node, which
# it brings), Chromium for the browser test, cmark for the README the page serves as HTML, git
# for the source tarball beside it, and the host's build packages for the build-time tools. npm (for the test's driver) is added by the scripts only when no npm is on PATH: a
# Node from elsewhere brings its own.
PAQUETS_WEB=("${PAQUETS_DEMO[@]}" emscripten chromium cmark git)
