// The built program at its edges with the host: standard descriptors closed at start, pictures
// of 2 GiB and more, paths that hold control characters, refusal lines of hostile lengths, a
// small address space, and display drivers nobody sees.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <regex>

#include "platform/frontaux/preparation.h"
#include "tests/aide.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program in dossier through the shell with these settings and redirections
// (closed descriptors among them); the exit code, or -1 when a signal ended it.
int LanceShell(const fs::path& dossier, const std::string& avant, const std::string& reglages,
               const std::string& redirections, const std::string& arguments = "") {
  const std::string commande = "cd '" + dossier.string() + "' && " + avant + " env -i PATH=\"$PATH\" " + reglages +
                               " '" + FONDU_PROGRAMME + "' " + arguments + " " + redirections;
  const int etat = std::system(commande.c_str());
  return WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
}

using Aide::GifEntier;

bool LignesImprimables(const std::string& texte) {
  for (const char c : texte)
    if (c != '\n' && (c < 0x20 || c >= 0x7F)) return false;
  return texte.empty() || texte.back() == '\n';
}

// A closed standard descriptor is never taken by a file of the run: the film stays a GIF
// holding no line of the run's, and a write to a closed output fails as it did (101 for the
// duration line, 255 for --version).
TEST(Bords, ClosedStandardDescriptorsAreTakenByNoFile) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const struct {
    const char* redirections;
    bool sansBrume;  // a picture missing: the French report goes to standard error
    const char* arguments;
    int code;
    const char* quoi;
  } cas[] = {
      {">&- 2>erreurs", false, "", 101, "closed output: the duration line cannot be written"},
      {">sortie 2>&-", true, "", 2, "closed error: the report has nowhere to go"},
      {">&- 2>&-", false, "", 101, "both closed"},
      {"<&- >sortie 2>erreurs", false, "", 0, "closed input: nothing reads it"},
      {">&- 2>erreurs", false, "--version", 255, "--version to a closed output"},
  };
  for (const auto& c : cas) {
    fs::remove(dossier / "film.gif");
    if (c.sansBrume) fs::rename(dossier / "Brume.pcx", dossier / "ailleurs.pcx");
    const int code = LanceShell(dossier.Chemin, "", "FONDU_ECRAN=aucun FONDU_VITESSE=hote FONDU_FILM=film.gif",
                                c.redirections, c.arguments);
    if (c.sansBrume) fs::rename(dossier / "ailleurs.pcx", dossier / "Brume.pcx");
    EXPECT_EQ(code, c.code) << c.quoi;
    if (std::string_view(c.arguments).empty()) {
      const std::string film = Aide::Lit(dossier / "film.gif");
      EXPECT_TRUE(GifEntier(film)) << c.quoi;
      EXPECT_EQ(film.find("Dur"), std::string::npos) << c.quoi;
      EXPECT_EQ(film.find("Erreur"), std::string::npos) << c.quoi;
      EXPECT_EQ(film.find("Runtime error"), std::string::npos) << c.quoi;
    }
    if (c.code == 101) {
      EXPECT_NE(Aide::Lit(dossier / "erreurs").find("Runtime error 101."), std::string::npos) << c.quoi;
    }
    if (c.code == 0) {
      EXPECT_NE(Aide::Lit(dossier / "sortie").find("Durée : "), std::string::npos) << c.quoi;
    }
  }
}

// --help or --version that cannot be written ends with 255 and one line saying why; a reader
// that stopped reading ends it quietly: killed by SIGPIPE as any Unix tool, or, with SIGPIPE
// ignored, 255 without a line.
TEST(Bords, HelpThatCannotBeWrittenSaysWhyInOneLine) {
  Aide::Dossier dossier;
  const struct {
    const char* argument;
    const char* redirections;
    const char* raison;
  } cas[] = {{"--help", ">/dev/full 2>erreurs", "No space left on device"},
             {"--version", ">/dev/full 2>erreurs", "No space left on device"},
             {"--help", ">&- 2>erreurs", "Bad file descriptor"},
             {"--version", ">&- 2>erreurs", "Bad file descriptor"}};
  for (const auto& c : cas) {
    EXPECT_EQ(LanceShell(dossier.Chemin, "", "", c.redirections, c.argument), 255) << c.argument << c.redirections;
    EXPECT_EQ(Aide::Lit(dossier / "erreurs"),
              std::string("demofondu: ") + c.argument + " could not be written to standard output: " + c.raison + "\n");
  }
  for (const bool ignore : {false, true}) {
    // A pipe whose reader is gone before the program writes: no race with a reader that leaves.
    int tube[2];
    ASSERT_EQ(pipe(tube), 0);
    close(tube[0]);
    std::string programme = FONDU_PROGRAMME, aide = "--help";
    char* argv[] = {programme.data(), aide.data(), nullptr};
    char* envp[] = {nullptr};
    const std::string erreurs = (dossier / "erreurs").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributs;
    posix_spawnattr_init(&attributs);
    sigset_t tube_;
    sigemptyset(&tube_);
    sigaddset(&tube_, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributs, &tube_);
    if (!ignore) posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETSIGDEF);
    // An ignored signal stays ignored across exec: the program sees EPIPE.
    const auto avant = signal(SIGPIPE, ignore ? SIG_IGN : SIG_DFL);
    pid_t pid = -1;
    const int fait = posix_spawn(&pid, programme.c_str(), &actions, &attributs, argv, envp);
    signal(SIGPIPE, avant);
    close(tube[1]);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributs);
    ASSERT_EQ(fait, 0);
    int etat = 0;
    waitpid(pid, &etat, 0);
    if (ignore) {
      EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 255) << etat;
    } else {
      EXPECT_TRUE(WIFSIGNALED(etat) && WTERMSIG(etat) == SIGPIPE) << etat;
    }
    EXPECT_EQ(Aide::Lit(dossier / "erreurs"), "") << (ignore ? "SIGPIPE ignored" : "SIGPIPE at its default");
  }
}

// DOS reads sizes and positions as 32-bit values: a picture of 2 GiB or more is read as DOS read
// it (its size modulo 2^32) and the run ends as for that size, with no signed overflow on the
// way (the sanitizers' build stops at one). Sparse files: nothing is written on the disk.
TEST(Bords, PicturesOfTwoGibibytesAndMoreAreReadAsDosReadThem) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const std::string aube = Aide::Lit(dossier / "Aube.pcx");
  const std::uintmax_t taille = aube.size();
  const struct {
    std::uintmax_t taille;
    const char* quoi;
  } cas[] = {{1ull << 31, "2^31: the palette's place wraps"},
             {(1ull << 31) + 767, "2^31 + 767: the last size whose palette's place wraps"},
             {(1ull << 32) - 1, "2^32 - 1: a size of -1 to DOS"},
             {(1ull << 32) + taille, "2^32 + the picture's size: the picture itself to DOS"}};
  for (const auto& c : cas) {
    Aide::Ecrit(dossier / "Aube.pcx", aube);
    std::error_code e;
    fs::resize_file(dossier / "Aube.pcx", c.taille, e);
    if (e) GTEST_SKIP() << "no sparse file of " << c.taille << " bytes here: " << e.message();
    const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_VITESSE", "hote"}});
    EXPECT_TRUE(r.Code == 0 || r.Code == 1) << c.quoi << ": " << r.Code << " " << r.Erreurs;
    EXPECT_EQ(r.Erreurs.find("runtime error:"), std::string::npos) << c.quoi << ": " << r.Erreurs;
  }
  // Read as the picture itself, the run is the ordinary one: the same graphics screen at the
  // first key wait (the later ones show the duration, which host speed leaves to the host).
  Aide::Ecrit(dossier / "Aube.pcx", aube);
  const auto ordinaire = Aide::Lance(dossier.Chemin, {{"FONDU_VITESSE", "hote"}, {"FONDU_CAPTURES", "ordinaire"}});
  fs::resize_file(dossier / "Aube.pcx", (1ull << 32) + taille);
  const auto enroule = Aide::Lance(dossier.Chemin, {{"FONDU_VITESSE", "hote"}, {"FONDU_CAPTURES", "enroule"}});
  EXPECT_EQ(ordinaire.Code, 0);
  EXPECT_EQ(enroule.Code, 0) << enroule.Erreurs;
  const std::string premiere = Aide::Lit(dossier / "ordinaire" / "001-touche.png");
  EXPECT_FALSE(premiere.empty());
  EXPECT_TRUE(premiere == Aide::Lit(dossier / "enroule" / "001-touche.png"));
}

// A path holding a line end and a terminal's escape sequence: each lost file takes one line,
// the path quoted whole with those bytes escaped, nothing of it raw on standard error.
TEST(Bords, PathsInTheMachinesLinesAreQuotedAndEscaped) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const fs::path disque = dossier / "disque";
  const Aide::PetitDisque petit(disque, "64k");
  if (!petit.Monte()) GTEST_SKIP() << petit.Raison();
  const std::string nom = "ro\nX\x1b[31mRED";
  fs::create_directories(disque / nom);
  {
    std::FILE* f = std::fopen((disque / "plein").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string bloc(4096, 'x');
    while (std::fwrite(bloc.data(), 1, bloc.size(), f) == bloc.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_VITESSE", "hote"},
                                              {"FONDU_CAPTURES", (disque / nom).string()},
                                              {"FONDU_FILM", (disque / nom / "film.gif").string()}});
  EXPECT_EQ(r.Code, 0) << r.Erreurs;
  EXPECT_TRUE(LignesImprimables(r.Erreurs)) << r.Erreurs;
  const std::string cite = (disque / "ro\\nX\\x1b[31mRED").string();
  std::size_t lignes = 0;
  for (std::size_t i = 0; (i = r.Erreurs.find('\n', i)) != std::string::npos; ++i) ++lignes;
  // Three captures and the film lost, one line each.
  EXPECT_EQ(lignes, 4u) << r.Erreurs;
  for (const std::string& perdu :
       {"capture '" + cite + "/001-touche' could not be written", "capture '" + cite + "/003-fin' could not be written",
        "the film '" + cite + "/film.gif' could not be written"})
    EXPECT_NE(r.Erreurs.find(perdu), std::string::npos) << perdu << "\n" << r.Erreurs;
}

// However long and hostile a value, its refusal is one printable line of at most 300 bytes
// with "demofondu: " and the line end, and it still names the variable and the part refused.
TEST(Bords, RefusalLinesAreBounded) {
  const std::string long_(100000, 'k'), controle(100000, '\x1b');
  const struct {
    const char* variable;
    std::string valeur, cite;
  } cas[] = {
      {"FONDU_VESA", long_, "'" + std::string(60, 'k') + "...' has no '='"},
      {"FONDU_VESA", long_ + "=1", "'" + std::string(60, 'k') + "...' is none of them"},
      {"FONDU_VESA", "version=1;" + long_ + "=1", "'" + std::string(60, 'k') + "...' is none of them"},
      {"FONDU_VESA", "modes=" + long_, "'" + std::string(60, 'k') + "...' is not one"},
      {"FONDU_VESA", "version=1;version=1;" + controle, "'version' is given twice"},
      {"FONDU_VESA", controle + "=1",
       "'" +
           std::string("\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b"
                       "\\x1b\\x1b\\x1b") +
           "...' is none of them"},
      {"FONDU_TOUCHES", "Entree," + long_, "'" + std::string(60, 'k') + "...' is not one"},
      {"FONDU_TOUCHES", controle, "' is not one"},
      {"FONDU_MEMOIRE", controle, "FONDU_MEMOIRE='\\x1b"},
      {"FONDU_FILM", "/nul/part/" + long_ + ".gif", "FONDU_FILM='/nul/part/kk"},
      {"FONDU_ECRAN", long_, "FONDU_ECRAN='kkk"},
  };
  for (const auto& c : cas) {
    std::string erreur;
    const auto lit = [&](const char* nom) { return std::string_view(nom) == c.variable ? c.valeur.c_str() : nullptr; };
    // Words are refused as they are read; a destination when the start prepares it.
    const auto r = Pc::LitReglages(lit, false, erreur);
    Pc::Destination::Preparatifs preparatifs;
    EXPECT_FALSE(r && preparatifs.Prepare(*r, erreur)) << c.variable;
    const std::string ligne = "demofondu: " + erreur + "\n";
    EXPECT_LE(ligne.size(), 300u) << ligne;
    EXPECT_TRUE(LignesImprimables(ligne)) << ligne;
    EXPECT_EQ(ligne.find('\n'), ligne.size() - 1) << ligne;
    EXPECT_EQ(erreur.rfind(std::string(c.variable) + "='", 0), 0u) << ligne;
    EXPECT_NE(erreur.find(c.cite), std::string::npos) << c.cite << "\n" << ligne;
  }
  // The program's own line, end to end.
  Aide::Dossier dossier;
  const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_VESA", long_ + "=1"}});
  EXPECT_EQ(r.Code, 255);
  EXPECT_LE(r.Erreurs.size(), 300u) << r.Erreurs;
  EXPECT_EQ(r.Erreurs.find('\n'), r.Erreurs.size() - 1) << r.Erreurs;
}

// Nothing large is mapped before the settings are read: --help and --version answer in 6 MiB
// of address space, and a run the host refuses its memory says so in one line, with 255. (The
// sanitizers reserve terabytes of address space: not under their build.)
TEST(Bords, ASmallAddressSpaceStillAnswersAndARefusedRunSaysSo) {
#ifdef FONDU_TEST_ASAN
  GTEST_SKIP() << "AddressSanitizer needs more address space than any such limit";
#endif
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  for (const char* argument : {"--help", "--version"}) {
    EXPECT_EQ(LanceShell(dossier.Chemin, "ulimit -v 6144 &&", "", ">sortie 2>erreurs", argument), 0) << argument;
    EXPECT_EQ(Aide::Lit(dossier / "erreurs"), "") << argument;
    EXPECT_NE(Aide::Lit(dossier / "sortie").find(std::string(argument) == "--help" ? "Usage: demofondu" : "DemoFondu "),
              std::string::npos)
        << argument;
  }
  EXPECT_EQ(LanceShell(dossier.Chemin, "ulimit -v 6144 &&", "FONDU_ECRAN=aucun", ">sortie 2>erreurs"), 255);
  const std::string erreurs = Aide::Lit(dossier / "erreurs");
  EXPECT_EQ(erreurs.find('\n'), erreurs.size() - 1) << erreurs;
  EXPECT_EQ(erreurs.rfind("demofondu: the host refused the memory the machine needs", 0), 0u) << erreurs;
  // What docs/PERFORMANCE.md promises a headless run needs is enough.
  EXPECT_EQ(LanceShell(dossier.Chemin, "ulimit -v 12288 &&", "FONDU_ECRAN=aucun FONDU_CAPTURES=c FONDU_FILM=f.gif",
                       ">sortie 2>erreurs"),
            0)
      << Aide::Lit(dossier / "erreurs");
  // A display named, in 16 MiB: the loader cannot map the window program's libraries, which is
  // found out before the run is handed to it. Only looked for, the window gives way to a
  // headless run and one line; asked for, one refusal line.
  if (!fs::exists(fs::path(FONDU_PROGRAMME).parent_path() / "demofondu-fenetre")) return;
  const struct {
    const char* reglages;
    int code;
    const char* debut;
  } cas[] = {
      {"DISPLAY=:9999", 0, "demofondu: no window can open here (the window program '"},
      {"DISPLAY=:9999 FONDU_FILM=f.gif", 0, "demofondu: no window can open here (the window program '"},
      {"DISPLAY=:9999 FONDU_ECRAN=fenetre", 255, "demofondu: FONDU_ECRAN='fenetre' is not usable"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(LanceShell(dossier.Chemin, "ulimit -v 16384 &&", std::string(c.reglages) + " FONDU_VITESSE=hote",
                         ">sortie 2>erreurs"),
              c.code)
        << c.reglages;
    const std::string lignes = Aide::Lit(dossier / "erreurs");
    EXPECT_EQ(lignes.rfind(c.debut, 0), 0u) << c.reglages << ": " << lignes;
    EXPECT_NE(lignes.find("cannot start here: it ended with code 127"), std::string::npos)
        << c.reglages << ": " << lignes;
    EXPECT_EQ(lignes.find('\n'), lignes.size() - 1) << c.reglages << ": " << lignes;
    EXPECT_TRUE(LignesImprimables(lignes)) << lignes;
    if (c.code == 0) {
      EXPECT_NE(Aide::Lit(dossier / "sortie").find("Durée : "), std::string::npos) << c.reglages;
    }
  }
}

// SDL's evdev driver is its dummy driver with the console's keys: nobody sees its window, so
// the run is headless by default; a display server that is not there (Wayland without a
// compositor) gives the one refusal line, without its client library's own.
TEST(Bords, DisplaysNobodySeesAndMissingServers) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  EXPECT_EQ(LanceShell(dossier.Chemin, "", "SDL_VIDEODRIVER=evdev timeout 60", ">sortie 2>erreurs"), 0)
      << Aide::Lit(dossier / "erreurs");
  EXPECT_TRUE(std::regex_match(Aide::Lit(dossier / "sortie"), std::regex("Durée : [0-9]+\\.[0-9]{2}s\n")));
  EXPECT_EQ(
      LanceShell(dossier.Chemin, "", "SDL_VIDEODRIVER=wayland FONDU_ECRAN=fenetre timeout 60", ">sortie 2>erreurs"),
      255);
  const std::string erreurs = Aide::Lit(dossier / "erreurs");
  EXPECT_EQ(erreurs.rfind("demofondu: FONDU_ECRAN='fenetre' is not usable", 0), 0u) << erreurs;
  EXPECT_EQ(erreurs.find('\n'), erreurs.size() - 1) << erreurs;
}

}  // namespace
