// The built program under hostile conditions: odd heap sizes, displays nobody sees, many runs
// sharing one captures folder, a full disk.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <regex>

#include "tests/aide.h"
#include "tests/aide/png.h"

namespace {

namespace fs = std::filesystem;

std::size_t Occurrences(const std::string& texte, const std::string& motif) {
  std::size_t n = 0;
  for (std::size_t i = texte.find(motif); i != std::string::npos; i = texte.find(motif, i + 1)) ++n;
  return n;
}

std::vector<std::string> Lignes(const std::string& texte) {
  std::vector<std::string> lignes;
  std::stringstream flux(texte);
  for (std::string l; std::getline(flux, l);) lignes.push_back(l);
  return lignes;
}

// Heaps that are not a multiple of 8: the read buffer asks for all that is free, which the
// heap must then be able to give.
TEST(Durcissement, HeapSizesNotAMultipleOfEightRun) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  for (const char* taille : {"64256", "64257", "64258", "64259", "64260", "64261", "64262", "64263", "64900"}) {
    const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_MEMOIRE", taille}});
    EXPECT_EQ(r.Code, 0) << taille << ": " << r.Erreurs;
    EXPECT_EQ(r.Erreurs, "") << taille;
  }
}

// The runtime stop's line reaches standard error once, in text mode (through the copy of the
// screen) as in a graphics mode (written by the stop).
TEST(Durcissement, ARuntimeStopIsSaidOnce) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const struct {
    const char* memoire;
    const char* quand;
  } cas[] = {{"0", "text mode, before any mode change"}, {"63999", "text mode, too little for the saved picture"}};
  for (const auto& c : cas) {
    const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_MEMOIRE", c.memoire}});
    EXPECT_EQ(r.Code, 203) << c.quand;
    EXPECT_EQ(Occurrences(r.Erreurs, "Runtime error 203."), 1u) << c.quand << ": " << r.Erreurs;
  }
}

// Displays nobody can see: no window by default, so the run ends instead of waiting for keys.
// Under the leak checker, the system's D-Bus library SDL loads keeps memory it never frees:
// that is not ours and must not fail the run.
TEST(Durcissement, InvisibleDisplaysRunHeadless) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  for (const char* affichage : {"SDL_VIDEODRIVER=dummy", "SDL_VIDEODRIVER=offscreen", "DISPLAY=:97"}) {
    const std::string commande = "cd '" + dossier.Chemin.string() + "' && env -i PATH=\"$PATH\" HOME=\"$HOME\" " +
                                 affichage + " timeout 60 '" + FONDU_PROGRAMME + "' >.sortie 2>.erreurs";
    const int etat = std::system(commande.c_str());
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0)
        << affichage << ": " << WEXITSTATUS(etat) << " " << Aide::Lit(dossier / ".erreurs");
    EXPECT_TRUE(std::regex_match(Aide::Lit(dossier / ".sortie"), std::regex("Durée : [0-9]+\\.[0-9]{2}s\n")))
        << affichage;
  }
}

// Eight runs at once into one captures folder: each writes through its own temporary files,
// so every run writes all its captures and says nothing.
TEST(Durcissement, EightRunsShareACapturesFolder) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const fs::path captures = dossier / "captures";
  std::string commande = "cd '" + dossier.Chemin.string() +
                         "' && for i in 1 2 3 4 5 6 7 8; do (env -i PATH=\"$PATH\" "
                         "FONDU_ECRAN=aucun FONDU_CAPTURES=captures '" +
                         std::string(FONDU_PROGRAMME) + "' >sortie$i 2>erreurs$i; echo $? >code$i) & done; wait";
  ASSERT_EQ(std::system(commande.c_str()), 0);
  for (int i = 1; i <= 8; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(Aide::Lit(dossier / ("code" + n)), "0\n") << "run " << n;
    EXPECT_EQ(Aide::Lit(dossier / ("erreurs" + n)), "") << "run " << n;
  }
  std::vector<std::string> noms;
  for (const auto& e : fs::directory_iterator(captures)) noms.push_back(e.path().filename().string());
  std::sort(noms.begin(), noms.end());
  EXPECT_EQ(noms, (std::vector<std::string>{"001-touche.png", "002-touche.png", "002-touche.texte", "003-fin.png",
                                            "003-fin.texte"}));
  EXPECT_EQ(Aide::LitPng(captures / "001-touche.png").Largeur, 320);
  EXPECT_EQ(Aide::LitPng(captures / "003-fin.png").Largeur, 720);
}

// A full disk: each lost capture gets one line with the system's reason, a text capture's two
// files stay together (no .texte without its picture), and the exit code is the program's.
TEST(Durcissement, AFullDiskLosesCapturesWithTheReason) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const fs::path disque = dossier / "disque";
  const Aide::PetitDisque petit(disque, "256k");
  if (!petit.Monte()) GTEST_SKIP() << petit.Raison();
  fs::create_directories(disque / "captures");
  // Fills the disk, then frees this many bytes (whole pages).
  const auto remplit = [&](std::uintmax_t libres) {
    fs::remove(disque / "plein");
    std::FILE* f = std::fopen((disque / "plein").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string bloc(4096, 'x');
    while (std::fwrite(bloc.data(), 1, bloc.size(), f) == bloc.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
    fs::resize_file(disque / "plein", fs::file_size(disque / "plein") - libres);
  };
  const struct {
    std::uintmax_t libres;
    const char* quoi;
  } cas[] = {{0, "no room at all"}, {4096, "room for the text screen only"}};
  // Room for the text screen must be real: the .texte is written first and must then go.
  for (const auto& c : cas) {
    for (const auto& e : fs::directory_iterator(disque / "captures")) fs::remove_all(e.path());
    remplit(c.libres);
    // The heap too small from the start: the run stops in text mode with a capture at its end.
    const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_MEMOIRE", "0"}, {"FONDU_CAPTURES", "disque/captures"}});
    EXPECT_EQ(r.Code, 203) << c.quoi;
    const auto lignes = Lignes(r.Erreurs);
    const auto perdue = std::count_if(lignes.begin(), lignes.end(), [](const std::string& l) {
      return l.find("could not be written: No space left on device") != std::string::npos;
    });
    EXPECT_EQ(perdue, 1) << c.quoi << ": " << r.Erreurs;
    EXPECT_EQ(Occurrences(r.Erreurs, "Runtime error 203."), 1u) << c.quoi;
    // Neither the picture nor the text screen, nor any temporary file.
    EXPECT_TRUE(fs::is_empty(disque / "captures")) << c.quoi;
  }
}

}  // namespace
