// Every way a run can end leaves its files whole or absent, and nothing but a regular file is
// ever replaced: destinations that are no regular file, names at the length limit, refused runs,
// the host's signals, a file size limit, a lost display, runs sharing a captures folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "tests/aide.h"
#include "tests/aide/png.h"

namespace {

namespace fs = std::filesystem;

using Aide::GifEntier;

// Every name under dossier, with its kind and inode: what a run must leave as it was.
std::map<std::string, std::pair<int, ino_t>> Contenu(const fs::path& dossier) {
  std::map<std::string, std::pair<int, ino_t>> noms;
  for (auto it = fs::recursive_directory_iterator(dossier); it != fs::recursive_directory_iterator(); ++it) {
    struct stat etat;
    lstat(it->path().c_str(), &etat);
    noms[fs::relative(it->path(), dossier).string()] = {int(etat.st_mode & S_IFMT), etat.st_ino};
  }
  return noms;
}

// Names starting with a dot under dossier: the temporary files a run must never leave.
std::vector<std::string> Provisoires(const fs::path& dossier) {
  std::vector<std::string> noms;
  for (auto it = fs::recursive_directory_iterator(dossier); it != fs::recursive_directory_iterator(); ++it)
    if (it->path().filename().string().starts_with(".")) noms.push_back(it->path().string());
  return noms;
}

std::size_t Lignes(const std::string& texte) { return std::size_t(std::count(texte.begin(), texte.end(), '\n')); }

// The things a destination may be besides a regular file, made in dossier under nom; false when
// this one cannot be made here (a device node needs root).
bool Fabrique(const fs::path& dossier, const std::string& nom, const std::string& genre) {
  const fs::path chemin = dossier / nom;
  if (genre == "fifo") return mkfifo(chemin.c_str(), 0644) == 0;
  if (genre == "device") return mknod(chemin.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
  if (genre == "folder") return fs::create_directory(chemin);
  if (genre == "link") {
    Aide::Ecrit(dossier / "cible", "keep");
    fs::create_symlink("cible", chemin);
    return true;
  }
  if (genre == "dangling link") {
    fs::create_symlink("nowhere", chemin);
    return true;
  }
  if (genre == "socket") {
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    if (chemin.string().size() >= sizeof adresse.sun_path) return false;
    std::strcpy(adresse.sun_path, chemin.c_str());
    const bool fait = bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
    close(s);
    return fait;
  }
  return false;
}

const char* const Genres[] = {"fifo", "device", "folder", "link", "dangling link", "socket"};

// A film or a capture named onto anything but a regular file is refused before the run, and
// the thing is left as it was: nothing made, nothing replaced.
TEST(Destinations, WhatIsNoRegularFileIsRefusedAndLeftAsItWas) {
  for (const std::string genre : Genres) {
    for (const bool capture : {false, true}) {
      Aide::Dossier dossier;
      Aide::CopieImages(dossier.Chemin);
      fs::create_directory(dossier / "captures");
      const fs::path ou = capture ? dossier / "captures" : dossier.Chemin;
      const std::string nom = capture ? "002-touche.texte" : "film.gif";
      if (!Fabrique(ou, nom, genre)) {
        EXPECT_EQ(genre, "device") << "a " << genre << " could not be made";
        continue;  // not root: no device node here
      }
      const auto avant = Contenu(dossier.Chemin);
      const auto r =
          Aide::Lance(dossier.Chemin, capture ? std::map<std::string, std::string>{{"FONDU_CAPTURES", "captures"}}
                                              : std::map<std::string, std::string>{{"FONDU_FILM", nom}});
      EXPECT_EQ(r.Code, 255) << genre << (capture ? " as a capture" : " as the film");
      EXPECT_EQ(r.Sortie, "") << genre;
      EXPECT_EQ(Lignes(r.Erreurs), 1u) << genre << ": " << r.Erreurs;
      EXPECT_NE(r.Erreurs.find(capture ? "FONDU_CAPTURES=" : "FONDU_FILM="), std::string::npos) << r.Erreurs;
      EXPECT_NE(r.Erreurs.find("never replaced"), std::string::npos) << r.Erreurs;
      EXPECT_EQ(Contenu(dossier.Chemin), avant) << genre;
      if (genre == "link") {
        EXPECT_EQ(Aide::Lit(ou / "cible"), "keep");
      }
    }
  }
}

// Runs the built program in dossier with these settings, paced with real waits, and calls
// pendant once it is under way (after a second): the exit status as waitpid gives it.
template <class F>
int LancePendant(const fs::path& dossier, const std::vector<std::string>& reglages, F&& pendant,
                 const std::string& erreurs = "erreurs") {
  std::vector<std::string> env = {"PATH=" + std::string(std::getenv("PATH")), "FONDU_ECRAN=aucun",
                                  "FONDU_ATTENTES=reelles"};
  env.insert(env.end(), reglages.begin(), reglages.end());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string programme = FONDU_PROGRAMME;
  char* argv[] = {programme.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string sortie = (dossier / "sortie").string(), erreur = (dossier / erreurs).string();
  posix_spawn_file_actions_addopen(&actions, 1, sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, erreur.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Every signal at its default, whatever this test was started with.
  posix_spawnattr_t attributs;
  posix_spawnattr_init(&attributs);
  sigset_t tous, aucun;
  sigfillset(&tous);
  sigemptyset(&aucun);
  posix_spawnattr_setsigdefault(&attributs, &tous);
  posix_spawnattr_setsigmask(&attributs, &aucun);
  posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const fs::path ancien = fs::current_path();
  fs::current_path(dossier);
  pid_t pid = -1;
  const int fait = posix_spawn(&pid, programme.c_str(), &actions, &attributs, argv, envp.data());
  fs::current_path(ancien);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributs);
  if (fait != 0) return -1;
  std::this_thread::sleep_for(std::chrono::seconds(1));
  pendant(pid);
  int etat = 0;
  waitpid(pid, &etat, 0);
  return etat;
}

// Each signal that would end the process ends the run as a closed window does (the film so far
// whole and in place, the end capture taken, no temporary file), then the process ends by that
// signal, as the shell expects.
TEST(Destinations, EachSignalEndsTheRunWholeThenTheProcessByIt) {
  const int signaux[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF};
  for (const int numero : signaux) {
    Aide::Dossier dossier;
    Aide::CopieImages(dossier.Chemin);
    const int etat = LancePendant(dossier.Chemin, {"FONDU_FILM=film.gif", "FONDU_CAPTURES=captures"},
                                  [&](pid_t pid) { kill(pid, numero); });
    const std::string nom = sigabbrev_np(numero);
    EXPECT_TRUE(WIFSIGNALED(etat) && WTERMSIG(etat) == numero) << nom << ": status " << etat;
    EXPECT_TRUE(GifEntier(Aide::Lit(dossier / "film.gif"))) << nom;
    EXPECT_TRUE(fs::exists(dossier / "captures" / "001-fin.png")) << nom;
    EXPECT_GT(Aide::LitPng(dossier / "captures" / "001-fin.png").Largeur, 0) << nom;
    EXPECT_EQ(Provisoires(dossier.Chemin), std::vector<std::string>{}) << nom;
    EXPECT_EQ(Aide::Lit(dossier / "erreurs"), "demofondu: SIG" + nom + " was received, the run is stopped\n");
  }
}

// A signal the run was started with ignored stays ignored (nohup, a background job): the run
// goes on to its end.
TEST(Destinations, ASignalIgnoredAtStartStaysIgnored) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const std::string commande = "cd '" + dossier.Chemin.string() +
                               "' && (trap '' HUP; exec env -i PATH=\"$PATH\" FONDU_ECRAN=aucun FONDU_FILM=film.gif '" +
                               FONDU_PROGRAMME + "' >sortie 2>erreurs) & sleep 0.1; kill -HUP $!; wait $!";
  const int etat = std::system(commande.c_str());
  EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << etat << " " << Aide::Lit(dossier / "erreurs");
  EXPECT_TRUE(GifEntier(Aide::Lit(dossier / "film.gif")));
}

// A file size limit fails a write as a full disk does: the film lost with one line saying why,
// no temporary file, the program's own exit code.
TEST(Destinations, AFileSizeLimitLosesTheFilmWithOneLine) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const std::string commande = "cd '" + dossier.Chemin.string() +
                               "' && ulimit -f 8 && env -i PATH=\"$PATH\" FONDU_ECRAN=aucun FONDU_VITESSE=hote "
                               "FONDU_FILM=film.gif '" +
                               FONDU_PROGRAMME + "' >sortie 2>erreurs";
  const int etat = std::system(commande.c_str());
  EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << etat;
  EXPECT_EQ(Aide::Lit(dossier / "erreurs"), "demofondu: the film 'film.gif' could not be written: File too large\n");
  EXPECT_FALSE(fs::exists(dossier / "film.gif"));
  EXPECT_EQ(Provisoires(dossier.Chemin), std::vector<std::string>{});
}

// A destination that becomes something else during the run is left alone, with one line. One
// kind a test, so that the runs (seconds of real waits each) go side by side.
class CeQuiPrendLeNom : public ::testing::TestWithParam<std::string> {};

TEST_P(CeQuiPrendLeNom, WhatTakesTheNameDuringTheRunIsLeftAlone) {
  const std::string genre = GetParam();
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const int etat =
      LancePendant(dossier.Chemin, {"FONDU_FILM=film.gif", "FONDU_CAPTURES=captures", "FONDU_VITESSE=486"}, [&](pid_t) {
        Fabrique(dossier.Chemin, "film.gif", genre);
        Fabrique(dossier / "captures", "003-fin.png", genre);
      });
  EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << genre << ": " << etat;
  const std::string erreurs = Aide::Lit(dossier / "erreurs");
  EXPECT_EQ(Lignes(erreurs), 2u) << genre << ": " << erreurs;
  EXPECT_NE(erreurs.find("the film 'film.gif' could not be written: it is a"), std::string::npos) << erreurs;
  EXPECT_NE(erreurs.find("capture 'captures/003-fin' could not be written: it is a"), std::string::npos) << erreurs;
  struct stat etatFilm;
  ASSERT_EQ(lstat((dossier / "film.gif").c_str(), &etatFilm), 0);
  EXPECT_FALSE(S_ISREG(etatFilm.st_mode)) << genre;
  EXPECT_FALSE(fs::exists(dossier / "captures" / "003-fin.texte")) << genre << ": the pair comes together";
  EXPECT_EQ(Provisoires(dossier.Chemin), std::vector<std::string>{}) << genre;
}

INSTANTIATE_TEST_SUITE_P(Destinations, CeQuiPrendLeNom, ::testing::Values("fifo", "link", "folder"),
                         [](const auto& kind) { return kind.param; });

// The film's folder renamed during the run: the film lands in it where it went; where the name
// there was taken meanwhile, the film is lost with one line and its temporary file goes. One
// case a test, side by side.
class LeDossierBouge : public ::testing::TestWithParam<bool> {};

TEST_P(LeDossierBouge, TheFilmFollowsItsFolderWhereverItMoves) {
  const bool nomPris = GetParam();
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  fs::create_directory(dossier / "avant");
  const int etat = LancePendant(dossier.Chemin, {"FONDU_FILM=avant/film.gif", "FONDU_VITESSE=486"}, [&](pid_t) {
    fs::rename(dossier / "avant", dossier / "apres");
    if (nomPris) fs::create_directory(dossier / "apres" / "film.gif");
  });
  EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << etat;
  EXPECT_FALSE(fs::exists(dossier / "avant"));
  const std::string erreurs = Aide::Lit(dossier / "erreurs");
  if (nomPris) {
    EXPECT_NE(erreurs.find("the film 'avant/film.gif' could not be written: it is a folder"), std::string::npos)
        << erreurs;
    EXPECT_EQ(Lignes(erreurs), 1u) << erreurs;
  } else {
    EXPECT_TRUE(GifEntier(Aide::Lit(dossier / "apres" / "film.gif")));
    EXPECT_EQ(erreurs, "");
  }
  EXPECT_EQ(Provisoires(dossier.Chemin), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Destinations, LeDossierBouge, ::testing::Bool(),
                         [](const auto& cas) { return cas.param ? "NameTakenThere" : "Moved"; });

// A film or a capture never takes a picture the run reads: not under its name, in any case the
// DOS finds it in, nor through a link to it, nor by a hard link. Refused at start, nothing made,
// the pictures as they were.
TEST(Destinations, ThePicturesTheRunReadsAreNeverADestination) {
  const struct {
    const char* avant;  // shell in the folder before the run
    std::map<std::string, std::string> reglages;
    const char* quoi;
    std::vector<std::string> arguments = {};
  } cas[] = {
      // A film is named .gif, so the pictures the DOS reads by name are out of its reach (see
      // Reglages.MisleadingValuesAreRefusedWithWhatIsWrong); a picture given as an argument, or a
      // link, may still be named so.
      {"cp Aube.pcx photo.gif",
       {{"FONDU_FILM", "photo.gif"}},
       "an argument picture's own name",
       {"photo.gif", "Brume.pcx"}},
      {"cp Brume.pcx photo.gif",
       {{"FONDU_FILM", "./photo.gif"}},
       "another spelling of its path",
       {"Aube.pcx", "photo.gif"}},
      {"cp Aube.pcx photo.gif && ln -s . ici",
       {{"FONDU_FILM", "ici/photo.gif"}},
       "through a linked folder",
       {"photo.gif", "Brume.pcx"}},
      {"ln -s Aube.pcx lien.gif", {{"FONDU_FILM", "lien.gif"}}, "a link to it"},
      {"ln Aube.pcx lien.gif", {{"FONDU_FILM", "lien.gif"}}, "a hard link to it"},
      {"mkdir c && ln Brume.pcx c/002-touche.png", {{"FONDU_CAPTURES", "c"}}, "a capture's name, a hard link to it"},
      {"mkdir c && ln Aube.pcx c/001-touche.png",
       {{"FONDU_CAPTURES", "c"}},
       "a picture given as an argument",
       {"Aube.pcx", "Brume.pcx"}},
  };
  for (const auto& c : cas) {
    Aide::Dossier dossier;
    Aide::CopieImages(dossier.Chemin);
    ASSERT_EQ(std::system(("cd '" + dossier.Chemin.string() + "' && " + (*c.avant ? c.avant : "true")).c_str()), 0)
        << c.quoi;
    const auto avant = Contenu(dossier.Chemin);
    const auto aube = Aide::Lit(fs::path(FONDU_IMAGES) / "Aube.pcx"),
               brume = Aide::Lit(fs::path(FONDU_IMAGES) / "Brume.pcx");
    const auto r = Aide::Lance(dossier.Chemin, c.reglages, c.arguments);
    EXPECT_EQ(r.Code, 255) << c.quoi;
    EXPECT_EQ(Lignes(r.Erreurs), 1u) << c.quoi << ": " << r.Erreurs;
    EXPECT_EQ(r.Erreurs.rfind("demofondu: " + c.reglages.begin()->first + "=", 0), 0u) << r.Erreurs;
    EXPECT_NE(r.Erreurs.find(" run reads"), std::string::npos) << c.quoi << ": " << r.Erreurs;
    EXPECT_EQ(Contenu(dossier.Chemin), avant) << c.quoi;
    for (const auto& e : fs::directory_iterator(dossier.Chemin)) {
      const std::string nom = e.path().filename().string();
      if (nom == "Aube.pcx" || nom == "AUBE.PCX") {
        EXPECT_TRUE(Aide::Lit(e.path()) == aube) << c.quoi;
      }
      if (nom == "Brume.pcx") {
        EXPECT_TRUE(Aide::Lit(e.path()) == brume) << c.quoi;
      }
    }
  }
}

// A film path just under PATH_MAX is written: the temporary name is short whatever the final
// one, and every step works relative to the folder.
TEST(Destinations, AFilmPathJustUnderPathMaxIsWritten) {
  for (const std::size_t longueur : {std::size_t(4084), std::size_t(4095)}) {
    Aide::Dossier dossier;
    Aide::CopieImages(dossier.Chemin);
    fs::path long_ = dossier.Chemin;
    while (longueur - long_.string().size() > 200 + 10) long_ /= std::string(200, 'd');
    fs::create_directories(long_);
    const std::string film = (long_ / (std::string(longueur - long_.string().size() - 5, 'f') + ".gif")).string();
    ASSERT_EQ(film.size(), longueur);
    const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_FILM", film}, {"FONDU_VITESSE", "hote"}});
    EXPECT_EQ(r.Code, 0) << longueur << ": " << r.Erreurs;
    EXPECT_TRUE(GifEntier(Aide::Lit(film))) << longueur;
    EXPECT_EQ(Provisoires(dossier.Chemin), std::vector<std::string>{}) << longueur;
  }
}

// The longest name the folder allows is written (the temporary name is shortened, never the
// final one); one longer is refused with nothing made.
TEST(Destinations, TheLongestLegalNameIsWritten) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const long plus = pathconf(dossier.Chemin.c_str(), _PC_NAME_MAX);
  ASSERT_GT(plus, 20);
  for (const std::size_t longueur : {std::size_t(plus) - 1, std::size_t(plus)}) {
    const std::string nom = std::string(longueur - 4, 'f') + ".gif";
    const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_FILM", nom}, {"FONDU_VITESSE", "hote"}});
    EXPECT_EQ(r.Code, 0) << longueur << ": " << r.Erreurs;
    EXPECT_TRUE(GifEntier(Aide::Lit(dossier / nom))) << longueur;
    fs::remove(dossier / nom);
  }
  EXPECT_EQ(Provisoires(dossier.Chemin), std::vector<std::string>{});
}

// Every refused run leaves its folder as it was: each check, the film's and the captures'
// destinations included, comes before anything is made.
TEST(Destinations, ARefusedRunLeavesItsFolderAsItWas) {
  const long plus = pathconf("/tmp", _PC_NAME_MAX);
  const std::string tropLong = std::string(std::size_t(plus > 0 ? plus : 255) + 1, 'x');
  const struct {
    std::string avant;  // shell before the run (a limit)
    std::string reglages;
    const char* quoi;
  } cas[] = {
      {"", "FONDU_CAPTURES=newcap FONDU_FILM=" + tropLong + ".gif", "a film name too long"},
      {"ulimit -n 3;", "FONDU_CAPTURES=cap", "no descriptor to spare"},
      {"ulimit -n 3;", "FONDU_CAPTURES=cap FONDU_FILM=film.gif", "no descriptor to spare, with a film"},
      {"", "FONDU_CAPTURES=n1/n2/" + tropLong, "a captures folder's name too long"},
      {"", "FONDU_CAPTURES=Aube.pcx/n2/n3", "a file where a folder must be"},
      {"", "FONDU_CAPTURES=n1/n2 FONDU_FILM=absent/film.gif", "the film's folder missing"},
      {"", "FONDU_CAPTURES=n1/n2 FONDU_MEMOIRE=x", "another setting refused"},
      {"", "FONDU_CAPTURES=a.gif/b/c FONDU_FILM=a.gif", "the film's name a folder the captures folder makes"},
      {"ulimit -n 4;", "FONDU_FILM=film.gif", "a film that would take the picture's descriptor"},
      {"ulimit -v 6144;", "FONDU_CAPTURES=n1/n2 FONDU_FILM=film.gif", "memory the host refused at power-on"},
      // Enough for power-on, not for the film's first canvas: refused once the run began, before
      // its first capture.
      {"ulimit -v 8192;", "FONDU_CAPTURES=n1/n2 FONDU_FILM=film.gif", "memory the host refused during the run"},
      {"", "FONDU_CAPTURES=n1/n2 FONDU_FILM=Aube.pcx", "the film onto a picture the run reads"},
  };
  for (const auto& c : cas) {
#ifdef FONDU_TEST_ASAN
    // The sanitizers' program loads its shared libraries through descriptors of its own.
    if (!c.avant.empty()) continue;
#endif
    Aide::Dossier dossier;
    Aide::CopieImages(dossier.Chemin);
    const auto avant = Contenu(dossier.Chemin);
    const std::string commande = "cd '" + dossier.Chemin.string() + "' && exec >/dev/null 2>&1 && " + c.avant +
                                 " export FONDU_ECRAN=aucun " + c.reglages + " && exec '" + FONDU_PROGRAMME + "'";
    const int etat = std::system(commande.c_str());
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 255) << c.quoi << ": " << etat;
    EXPECT_EQ(Contenu(dossier.Chemin), avant) << c.quoi;
  }
}

// The display lost mid-run (its server stopped) ends the run as closing the window does: the end
// capture taken, FONDU_FILM's film and a Ctrl+F6 film under way both whole and in place.
TEST(Destinations, ALostDisplayFinishesBothFilmsAndTheEndCapture) {
#ifndef FONDU_AVEC_FENETRE
  GTEST_SKIP() << "built without the window";
#else
  if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
    GTEST_SKIP() << "Xvfb or xdotool is not installed";
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  // A server of its own, killed a second and a half into the run, after Ctrl+F6.
  const std::string commande =
      "cd '" + dossier.Chemin.string() +
      "' || exit 1; Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>numero "
      "2>/dev/null & serveur=$!; n=0; while [ ! -s numero ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n+1)); done; "
      "export DISPLAY=:$(cat numero); n=0; until xdotool getdisplaygeometry >/dev/null 2>&1 || [ $n -gt 100 ]; do "
      "sleep 0.1; n=$((n+1)); done; "
      "env -i PATH=\"$PATH\" DISPLAY=$DISPLAY FONDU_ECRAN=fenetre FONDU_FILM=film.gif FONDU_CAPTURES=captures '" +
      FONDU_PROGRAMME +
      "' >sortie 2>erreurs & run=$!; n=0; "
      // The window may take a while to show on a loaded host; the film must be under way.
      "until fenetre=$(xdotool search --name '^DemoFondu' | head -n 1) && [ -n \"$fenetre\" ] || [ $n -gt 100 ]; do "
      "sleep 0.1; n=$((n+1)); done; "
      "xdotool windowfocus --sync $fenetre key ctrl+F6; n=0; "
      "until grep -q 'recording a film' erreurs || [ $n -gt 100 ]; do sleep 0.1; n=$((n+1)); done; sleep 0.3; "
      "kill $serveur; wait $run; echo $? >code";
  // A loaded host's X server may refuse the window, or SDL's look for a display, even after the
  // program's own tries (it says so and ends): once more after a pause that grows, up to three
  // times, as the window's other tests do.
  std::string erreurs;
  for (int essai = 0; essai < 3; ++essai) {
    if (essai) std::this_thread::sleep_for(std::chrono::seconds(2 * essai));
    for (const char* nom : {"captures", "film.gif", "erreurs", "sortie", "code", "numero"})
      std::filesystem::remove_all(dossier / nom);
    ASSERT_EQ(std::system(commande.c_str()), 0);
    erreurs = Aide::Lit(dossier / "erreurs");
    if (erreurs.find("the window could not be opened") == std::string::npos &&
        erreurs.find("no window can be opened") == std::string::npos)
      break;
  }
  EXPECT_EQ(Aide::Lit(dossier / "code"), "255\n");
  EXPECT_NE(erreurs.find("demofondu: the display was lost, the run is stopped\n"), std::string::npos) << erreurs;
  EXPECT_NE(erreurs.find("demofondu: film saved as '"), std::string::npos) << erreurs;
  EXPECT_TRUE(GifEntier(Aide::Lit(dossier / "film.gif")));
  EXPECT_TRUE(GifEntier(Aide::Lit(dossier / "captures" / "film-001.gif")));
  EXPECT_GT(Aide::LitPng(dossier / "captures" / "001-fin.png").Largeur, 0);
  EXPECT_EQ(Provisoires(dossier.Chemin), std::vector<std::string>{});
#endif
}

// Eight runs at once into one captures folder, four at each of two paces, twenty rounds (without
// the folder lock, about one round in twenty mixed a pair): every text capture's picture and
// text come from one run (the durations tell the runs apart), and the names are a single run's.
TEST(Destinations, RunsSharingACapturesFolderNeverMixAPair) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const auto lance = [&](const std::string& captures, const std::string& vitesse) {
    return "env -i PATH=\"$PATH\" FONDU_ECRAN=aucun FONDU_VITESSE=" + vitesse + " FONDU_CAPTURES=" + captures + " '" +
           FONDU_PROGRAMME + "' >/dev/null 2>>erreurs";
  };
  const std::string debut = "cd '" + dossier.Chemin.string() + "' && ";
  ASSERT_EQ(std::system((debut + lance("c386", "386") + " && " + lance("c486", "486")).c_str()), 0);
  const std::vector<std::string> noms = {"002-touche", "003-fin"};
  std::map<std::string, std::string> paires;  // the text of each pace's screen, by its picture's bytes
  for (const char* c : {"c386", "c486"})
    for (const auto& n : noms) paires[Aide::Lit(dossier / c / (n + ".png"))] = Aide::Lit(dossier / c / (n + ".texte"));
  ASSERT_EQ(paires.size(), 2u) << "the two paces' last screens must differ";
  for (int tour = 0; tour < 20; ++tour) {
    std::string commande = debut + "for i in 1 2 3 4 5 6 7 8; do (if [ $((i % 2)) = 0 ]; then " +
                           lance("partage", "386") + "; else " + lance("partage", "486") + "; fi) & done; wait";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    for (const auto& n : noms) {
      const auto paire = paires.find(Aide::Lit(dossier / "partage" / (n + ".png")));
      ASSERT_NE(paire, paires.end()) << n;
      EXPECT_EQ(Aide::Lit(dossier / "partage" / (n + ".texte")), paire->second) << "round " << tour << ": " << n;
    }
  }
  std::vector<std::string> trouves;
  for (const auto& e : fs::directory_iterator(dossier / "partage")) trouves.push_back(e.path().filename().string());
  std::sort(trouves.begin(), trouves.end());
  EXPECT_EQ(trouves, (std::vector<std::string>{"001-touche.png", "002-touche.png", "002-touche.texte", "003-fin.png",
                                               "003-fin.texte"}));
  EXPECT_EQ(Aide::Lit(dossier / "erreurs"), "");
}

}  // namespace
