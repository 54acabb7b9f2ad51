# The distribution's hardening for the programs we install: fortified libc calls, stack
# protectors, and a relocation table made read-only once the loader has bound every symbol.
#
# Only in optimised builds without sanitizers: _FORTIFY_SOURCE needs -O1 or more (glibc warns at
# -O0, which -Werror turns into a failure), and the sanitizers bring their own checks of the same
# calls. The compile flags apply to every target of the build, since a program is made of the
# libraries it links and the benchmarks should measure the code the package ships; the link
# flags are a program's, given by fondu_durcit.
option(FONDU_DURCI "Build the programs with the distribution's hardening flags (optimised builds)" ON)
set(FONDU_DURCI_ACTIF OFF)
if(FONDU_DURCI AND NOT FONDU_SANITIZE AND NOT FONDU_FUZZ AND NOT FONDU_WEB)
  set(FONDU_DURCI_ACTIF ON)
endif()
# The configurations that optimise; a multi-configuration generator chooses among them per build.
set(FONDU_DURCI_CONFIG "$<AND:$<BOOL:${FONDU_DURCI_ACTIF}>,$<NOT:$<CONFIG:Debug>>>")
# -U first: a compiler or CPPFLAGS that already defines it would make the definition a warning.
add_compile_options("$<${FONDU_DURCI_CONFIG}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")

# A program the package installs: bound at load time (bind-now) with its relocations read-only
# after it (relro). Apply to every installed program; fondu_durcit(demofondu-images) as well.
function(fondu_durcit cible)
  target_link_options(${cible} PRIVATE "$<${FONDU_DURCI_CONFIG}:LINKER:-z,relro,-z,now>")
  set_property(GLOBAL APPEND PROPERTY FONDU_PROGRAMMES_DURCIS ${cible})
endfunction()
