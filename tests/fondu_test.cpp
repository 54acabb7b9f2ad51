// Fondu: 64 passes, one value per pixel and pass toward the saved picture; every kernel gives
// exactly the pass of the plain byte loop.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "demo/demofondu.h"
#include "demo/fondu_noyaux.h"
#include "image/pcx.h"
#include "platform/machine.h"
#include "platform/programme/pc.h"
#include "platform/materiel/video.h"
#include "screen13/ecran13.h"
#include "tests/aide.h"
#include "demo/fondu_noyaux_essais.h"

namespace {

using DemoFondu::Noyau;
constexpr uint32_t TailleEcran = 64000;

// The pass as the demo describes it, one byte at a time from the last pixel to the first: the
// oracle every kernel is held to.
void PasseReference(uint8_t* ecran, const uint8_t* cible) {
  for (uint32_t i = TailleEcran; i-- != 0;) {
    const uint8_t t = cible[i];
    const uint8_t s = ecran[i];
    if (t == s) continue;
    ecran[i] = t > s ? uint8_t(s + 1) : uint8_t(s - 1);
  }
}

// Blocks a pass must write: the host memory lines of the screen at adresse holding a pixel that
// differs from its target.
uint32_t BlocsDifferents(const uint8_t* etat, const uint8_t* cible, const uint8_t* adresse) {
  uint32_t n = 0;
  std::uintptr_t derniere = ~std::uintptr_t(0);
  for (uint32_t i = 0; i < TailleEcran; ++i) {
    if (etat[i] == cible[i]) continue;
    const std::uintptr_t ligne = (reinterpret_cast<std::uintptr_t>(adresse) + i) / DemoFondu::TailleBlocFondu;
    n += ligne != derniere;
    derniere = ligne;
  }
  return n;
}

std::vector<Noyau> NoyauxDisponibles() {
  std::vector<Noyau> n;
  for (Noyau k : {Noyau::Octets, Noyau::Sse2, Noyau::Avx2, Noyau::Avx512})
    if (DemoFondu::NoyauDisponible(k)) n.push_back(k);
  return n;
}

const char* Nom(Noyau k) {
  switch (k) {
    case Noyau::Octets:
      return "bytes";
    case Noyau::Sse2:
      return "SSE2";
    case Noyau::Avx2:
      return "AVX2";
    case Noyau::Avx512:
      return "AVX-512";
  }
  return "?";
}

class FonduTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ecran = Aide::AllumeEnMode13();
    ASSERT_NE(nullptr, ecran);
    DemoFondu::ImageSauvee = cible.data();
  }
  void TearDown() override { DemoFondu::ImageSauvee = nullptr; }

  uint8_t* ecran = nullptr;
  std::vector<uint8_t> cible = std::vector<uint8_t>(TailleEcran);
};

TEST_F(FonduTest, TheWidestKernelOfTheHostIsAvailable) {
  EXPECT_TRUE(DemoFondu::NoyauDisponible(Noyau::Octets));
  EXPECT_TRUE(DemoFondu::NoyauDisponible(DemoFondu::MeilleurNoyau()));
#if defined(__x86_64__)
  EXPECT_TRUE(DemoFondu::NoyauDisponible(Noyau::Sse2));
  EXPECT_EQ(__builtin_cpu_supports("avx2") != 0, DemoFondu::NoyauDisponible(Noyau::Avx2));
  EXPECT_EQ(__builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0,
            DemoFondu::NoyauDisponible(Noyau::Avx512));
#endif
}

// Random screens over the whole byte range, with equal pixels, neighbours and far pairs mixed so
// that blocks of every kind (untouched, partly moving, all moving) occur in each pass; on the
// machine's screen and on host buffers starting anywhere in a line, the partial lines at both
// ends included.
TEST_F(FonduTest, EveryKernelMatchesTheByteLoopPassByPass) {
  std::vector<uint8_t> tampon(TailleEcran + 2 * DemoFondu::TailleBlocFondu);
  const auto base = reinterpret_cast<std::uintptr_t>(tampon.data());
  const uint32_t aligne =
      uint32_t((DemoFondu::TailleBlocFondu - base % DemoFondu::TailleBlocFondu) % DemoFondu::TailleBlocFondu);
  std::vector<uint8_t*> ecrans = {ecran};
  for (uint32_t decalage : {0u, 1u, 16u, 33u, 63u}) ecrans.push_back(tampon.data() + aligne + decalage);

  std::mt19937 alea(2024);
  for (Noyau noyau : NoyauxDisponibles()) {
    for (uint8_t* e : ecrans) {
      std::vector<uint8_t> image(TailleEcran);
      for (uint32_t i = 0; i < TailleEcran; ++i) {
        const uint8_t t = uint8_t(alea());
        cible[i] = t;
        switch (alea() % 5) {
          case 0:
            image[i] = t;
            break;
          case 1:
            image[i] = uint8_t(t + 1 - 2 * (alea() & 1));
            break;
          case 2:
            image[i] = uint8_t(alea() & 0x3F);
            break;
          default:
            image[i] = uint8_t(alea());
            break;
        }
      }
      // Equal stretches longer than a line, to see whole blocks never written.
      for (uint32_t i = 300; i + 128 <= TailleEcran; i += 7 * 128) std::memcpy(image.data() + i, cible.data() + i, 128);
      std::vector<uint8_t> attendu = image;
      std::memcpy(e, image.data(), TailleEcran);

      const auto ou = [&] {
        return std::string(Nom(noyau)) + " kernel, screen line offset " +
               std::to_string(reinterpret_cast<std::uintptr_t>(e) % 64);
      };
      for (int passe = 1; passe <= 64; ++passe) {
        const uint32_t mobiles = BlocsDifferents(attendu.data(), cible.data(), e);
        PasseReference(attendu.data(), cible.data());
        const uint32_t ecrits = DemoFondu::PasseFondu(e, cible.data(), noyau);
        ASSERT_EQ(0, std::memcmp(attendu.data(), e, TailleEcran)) << ou() << ", pass " << passe;
        ASSERT_EQ(mobiles, ecrits) << ou() << ", pass " << passe;
      }
    }
  }
}

TEST_F(FonduTest, EqualScreensAreNeverWritten) {
  std::mt19937 alea(5);
  for (auto& t : cible) t = uint8_t(alea());
  for (Noyau noyau : NoyauxDisponibles()) {
    std::memcpy(ecran, cible.data(), TailleEcran);
    for (int passe = 0; passe < 64; ++passe)
      ASSERT_EQ(0u, DemoFondu::PasseFondu(ecran, cible.data(), noyau)) << Nom(noyau);
  }
  DemoFondu::Fondu();
  EXPECT_EQ(0, std::memcmp(cible.data(), ecran, TailleEcran));
}

// One pixel's path, in the first, the last and a middle block of the screen, for each kernel:
// its value after every pass, and whether the pass had to write its block.
TEST_F(FonduTest, PixelPathsAcrossTheSixtyFourPasses) {
  struct Cas {
    uint8_t Depart, Cible, Fin;
  };
  const Cas cas[] = {
      {0, 63, 63},   {63, 0, 0},      {200, 0, 136}, {10, 100, 74}, {0, 255, 64},
      {255, 0, 191}, {254, 255, 255}, {1, 0, 0},     {63, 64, 64},  {128, 127, 127},
  };
  for (Noyau noyau : NoyauxDisponibles()) {
    for (const Cas& c : cas) {
      for (uint32_t position : {0u, 31u, 32000u, TailleEcran - 1}) {
        std::memset(cible.data(), 9, TailleEcran);
        std::memset(ecran, 9, TailleEcran);
        cible[position] = c.Cible;
        ecran[position] = c.Depart;
        int valeur = c.Depart;
        for (int passe = 1; passe <= 64; ++passe) {
          const bool bouge = valeur != c.Cible;
          valeur += valeur < c.Cible ? 1 : valeur > c.Cible ? -1 : 0;
          ASSERT_EQ(bouge ? 1u : 0u, DemoFondu::PasseFondu(ecran, cible.data(), noyau))
              << Nom(noyau) << " " << int(c.Depart) << "->" << int(c.Cible) << " pass " << passe;
          ASSERT_EQ(valeur, ecran[position]) << Nom(noyau) << " pass " << passe;
        }
        EXPECT_EQ(c.Fin, ecran[position]) << Nom(noyau) << " " << int(c.Depart) << "->" << int(c.Cible);
        ecran[position] = 9;
        for (uint32_t i = 0; i < TailleEcran; ++i) ASSERT_EQ(9, ecran[i]) << "neighbour " << i;
      }
    }
  }
}

TEST_F(FonduTest, RandomGrayPicturesEndEqualAndTheTargetStaysUnchanged) {
  std::mt19937 alea(77);
  for (uint32_t i = 0; i < TailleEcran; ++i) {
    cible[i] = uint8_t(alea() & 0x3F);
    ecran[i] = uint8_t(alea() & 0x3F);
  }
  ecran[0] = 0;
  cible[0] = 63;
  ecran[TailleEcran - 1] = 63;
  cible[TailleEcran - 1] = 0;
  const std::vector<uint8_t> sauvee = cible;

  DemoFondu::Fondu();

  EXPECT_EQ(0, std::memcmp(sauvee.data(), ecran, TailleEcran));
  EXPECT_EQ(sauvee, cible);
}

// The sample pictures as the demo fades them: the gray second picture on the screen, the gray
// first one as target, both made by the program's own modules.
struct Paire {
  std::vector<uint8_t> Ecran, Cible;
};

const Paire& ImagesExemple() {
  static const Paire paire = [] {
    Paire p;
    Aide::DossierCourant dossier;
    Aide::CopieImages(dossier.Dossier.Chemin);
    Aide::Demarre();
    Ecran13::ActiveMode13();
    const uint8_t* ecran = Pc::Acces({0xA000, 0}, TailleEcran);
    for (const char* nom : {"Aube", "Brume"}) {
      Pcx::AffichePcx(0, 0, nom);
      DemoFondu::NiveauxDeGris();
      (p.Cible.empty() ? p.Cible : p.Ecran).assign(ecran, ecran + TailleEcran);
    }
    return p;
  }();
  return paire;
}

// The pairs where skipping settled blocks could go wrong: nothing to do, everything to do to
// the last pass, scattered distances, the demo's own pictures, and bytes beyond the gray range
// that stop short of their target.
Paire FabriquePaire(const std::string& nom) {
  Paire p{std::vector<uint8_t>(TailleEcran), std::vector<uint8_t>(TailleEcran)};
  std::mt19937 alea(11);
  if (nom == "sample pictures") return ImagesExemple();
  for (uint32_t i = 0; i < TailleEcran; ++i) {
    if (nom == "equal screens") p.Ecran[i] = p.Cible[i] = uint8_t(alea());
    if (nom == "worst case") p.Cible[i] = 63;
    if (nom == "worst case, downward") p.Ecran[i] = 63;
    if (nom == "random grays") p.Ecran[i] = uint8_t(alea() & 0x3F), p.Cible[i] = uint8_t(alea() & 0x3F);
    if (nom == "full-range bytes") p.Ecran[i] = uint8_t(alea()), p.Cible[i] = uint8_t(alea());
    if (nom == "extremes") p.Ecran[i] = (i / 700) % 2 ? 0 : 255, p.Cible[i] = uint8_t(255 - p.Ecran[i]);
    // Blocks that settle at different passes side by side: distance (i / 64) mod 70, so some
    // never settle, and single pixels far off in otherwise settled blocks.
    if (nom == "staggered") p.Cible[i] = uint8_t((i / 64) % 70), p.Ecran[i] = i % 997 == 0 ? 200 : 0;
  }
  return p;
}

// With the blocks found at their target left unread by the later passes, each pass still gives
// the byte loop's screen and writes exactly the blocks that differed. On the machine's screen
// and on host buffers starting inside a line.
TEST_F(FonduTest, SkippingSettledBlocksKeepsEveryPassExact) {
  std::vector<uint8_t> tampon(TailleEcran + 2 * DemoFondu::TailleBlocFondu);
  const auto base = reinterpret_cast<std::uintptr_t>(tampon.data());
  const uint32_t aligne =
      uint32_t((DemoFondu::TailleBlocFondu - base % DemoFondu::TailleBlocFondu) % DemoFondu::TailleBlocFondu);
  const char* paires[] = {"equal screens", "worst case", "worst case, downward", "random grays", "full-range bytes",
                          "extremes",      "staggered",  "sample pictures"};
  for (const char* nom : paires) {
    const Paire paire = FabriquePaire(nom);
    ecran = Aide::AllumeEnMode13();  // the sample pictures leave the machine in their own state
    ASSERT_NE(nullptr, ecran);
    for (uint8_t* e : {ecran, tampon.data() + aligne + 1, tampon.data() + aligne + 33}) {
      for (Noyau noyau : NoyauxDisponibles()) {
        std::vector<uint8_t> attendu = paire.Ecran;
        std::memcpy(e, paire.Ecran.data(), TailleEcran);
        DemoFondu::BlocsMobiles mobiles;
        DemoFondu::ToutMobile(e, mobiles);
        const auto ou = [&] {
          return std::string(nom) + ", " + Nom(noyau) + " kernel, screen line offset " +
                 std::to_string(reinterpret_cast<std::uintptr_t>(e) % 64);
        };
        for (int passe = 1; passe <= 64; ++passe) {
          const uint32_t mobilesAvant = BlocsDifferents(attendu.data(), paire.Cible.data(), e);
          PasseReference(attendu.data(), paire.Cible.data());
          const uint32_t ecrits = DemoFondu::PasseFondu(e, paire.Cible.data(), noyau, mobiles);
          ASSERT_EQ(0, std::memcmp(attendu.data(), e, TailleEcran)) << ou() << ", pass " << passe;
          ASSERT_EQ(mobilesAvant, ecrits) << ou() << ", pass " << passe;
        }
      }
    }
    // And Fondu itself, which skips in the same way, ends where 64 byte passes end.
    std::vector<uint8_t> attendu = paire.Ecran;
    for (int passe = 0; passe < 64; ++passe) PasseReference(attendu.data(), paire.Cible.data());
    std::memcpy(ecran, paire.Ecran.data(), TailleEcran);
    cible = paire.Cible;
    DemoFondu::ImageSauvee = cible.data();
    DemoFondu::Fondu();
    ASSERT_EQ(0, std::memcmp(attendu.data(), ecran, TailleEcran)) << nom << ", Fondu";
  }
}

// A block moves exactly as many passes as its farthest pixel is from its target, up to 255:
// past the 64 passes of a fade, to the last step and beyond, each pass still gives the byte
// loop's screen, the partial lines at both ends included.
TEST_F(FonduTest, BlocksUpToTheWholeByteRangeAwaySettleOnTheirLastStep) {
  std::vector<uint8_t> tampon(TailleEcran + 2 * DemoFondu::TailleBlocFondu);
  const auto base = reinterpret_cast<std::uintptr_t>(tampon.data());
  uint8_t* e = tampon.data() + (DemoFondu::TailleBlocFondu - base % DemoFondu::TailleBlocFondu) + 17;
  for (const char* nom : {"full-range bytes", "extremes"}) {
    const Paire paire = FabriquePaire(nom);
    for (Noyau noyau : NoyauxDisponibles()) {
      std::vector<uint8_t> attendu = paire.Ecran;
      std::memcpy(e, paire.Ecran.data(), TailleEcran);
      DemoFondu::BlocsMobiles mobiles;
      DemoFondu::ToutMobile(e, mobiles);
      for (int passe = 1; passe <= 260; ++passe) {
        const uint32_t mobilesAvant = BlocsDifferents(attendu.data(), paire.Cible.data(), e);
        PasseReference(attendu.data(), paire.Cible.data());
        ASSERT_EQ(mobilesAvant, DemoFondu::PasseFondu(e, paire.Cible.data(), noyau, mobiles))
            << nom << ", " << Nom(noyau) << ", pass " << passe;
        ASSERT_EQ(0, std::memcmp(attendu.data(), e, TailleEcran)) << nom << ", " << Nom(noyau) << ", pass " << passe;
      }
      EXPECT_EQ(0, std::memcmp(paire.Cible.data(), e, TailleEcran)) << nom << ", " << Nom(noyau);
    }
  }
}

// Outside 0..63 a pixel moves 64 values at most, so the screen can end short of its target.
TEST_F(FonduTest, FarValuesStopAfterSixtyFourSteps) {
  std::mt19937 alea(31);
  std::vector<uint8_t> attendu(TailleEcran);
  for (uint32_t i = 0; i < TailleEcran; ++i) {
    cible[i] = uint8_t(alea());
    ecran[i] = uint8_t(alea());
    const int d = cible[i] - ecran[i];
    attendu[i] = uint8_t(ecran[i] + (d > 64 ? 64 : d < -64 ? -64 : d));
  }

  DemoFondu::Fondu();

  EXPECT_EQ(0, std::memcmp(attendu.data(), ecran, TailleEcran));
}

// With the write window moved so near the end of a 64 KiB video memory that the screen has no host
// view, the passes go through the machine's byte accesses: the backed part of the screen moves as
// the byte loop moves it, and nothing past the video memory is reached.
TEST(FonduSansVue, PassesThroughByteAccessesWhereTheScreenHasNoHostView) {
  Aide::AllumeEcranSansVue();
  constexpr uint32_t Origine = Aide::OrigineSansVue, Visibles = 0x10000 - Origine;
  ASSERT_EQ(nullptr, Pc::Acces({0xA000, 0}, TailleEcran));

  std::mt19937 alea(90);
  std::vector<uint8_t> cible(TailleEcran), attendu(TailleEcran);
  for (uint32_t i = 0; i < TailleEcran; ++i) {
    cible[i] = uint8_t(alea() & 0x3F);
    attendu[i] = i < Visibles ? uint8_t(alea() & 0x3F) : 0xFF;  // unbacked bytes read FFh
  }
  std::memcpy(Pc::Video::Memoire() + Origine, attendu.data(), Visibles);
  for (int passe = 0; passe < 64; ++passe) PasseReference(attendu.data(), cible.data());
  DemoFondu::ImageSauvee = cible.data();

  DemoFondu::Fondu();

  DemoFondu::ImageSauvee = nullptr;
  EXPECT_EQ(0, std::memcmp(attendu.data(), Pc::Video::Memoire() + Origine, Visibles));
  ASSERT_EQ(0x10000u, Pc::Video::TailleMemoire());
}

}  // namespace
