// The machine's pace: what each kind of access costs at each speed, the clock that follows the
// charges, the frames a paced machine presents while the program works, and real waits that
// keep the run in step with the host.
#include <gtest/gtest.h>

#include <string_view>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "demo/demofondu.h"
#include "platform/materiel/cadence.h"
#include "platform/materiel/horloge.h"
#include "platform/materiel/vga.h"
#include "platform/programme/dos.h"
#include "tests/aide/machine.h"
#include "tests/aide.h"

namespace {

namespace fs = std::filesystem;
using Pc::Cadence::Vitesse;

Pc::Reglages ReglagesA(Vitesse vitesse, bool instantanees = true) {
  Pc::Reglages r;
  r.Vitesse = vitesse;
  r.AttentesInstantanees = instantanees;
  return r;
}

void FixeMode(uint16_t ax) {
  Pc::Registres r;
  r.ax = ax;
  Pc::Interruption(0x10, r);
}

// One kind of access, made n times through the machine's own calls.
struct Acces {
  const char* Nom;
  std::function<void()> Fait;
  int Fois;
  uint64_t Micros386, Micros486;  // the clock's move for all of them
};

TEST(Cadence, EachKindOfAccessCostsItsPeriodTimeAndNothingAtHostSpeed) {
  const Pc::Horloge::HoteTenu hote;  // at host speed, only what the machine itself adds
  Aide::DossierCourant dossier;
  std::ofstream("BLOC.DAT", std::ios::binary) << std::string(65536, 'x');
  std::vector<uint8_t> tampon(65536);
  const Acces acces[] = {
      {"video byte read",
       [] {
         Pc::LitOctet({0xA000, 0x1234});
       },
       1000, 1350, 435},
      {"video byte write",
       [] {
         Pc::EcritOctet({0xA000, 0x1234}, 7);
       },
       1000, 930, 210},
      {"text screen word read",
       [] {
         Pc::LitMot({0xB800, 0x0010});
       },
       1000, 1350, 435},
      {"text screen word write",
       [] {
         Pc::EcritMot({0xB800, 0x0010}, 0x0741);
       },
       1000, 930, 210},
      // Two transfers on the 16-bit ISA bus, one on the 32-bit local bus.
      {"video double read",
       [] {
         Pc::LitDouble({0xA000, 0x0100});
       },
       1000, 2700, 435},
      // The program's own work, in each processor's clocks: 30 ns a clock at 33 MHz, 15 at 66.
      {"reported work", [] { Pc::Calcule({.Sur386 = 100, .Sur486 = 40}); }, 1000, 3000, 600},
      {"RAM byte read",
       [] {
         Pc::LitOctet({0x2000, 0x0010});
       },
       1000, 0, 0},
      {"RAM byte write",
       [] {
         Pc::EcritOctet({0x2000, 0x0010}, 1);
       },
       1000, 0, 0},
      {"DAC data port write", [] { Pc::EcritPort(0x3C9, 5); }, 1000, 1100, 400},
      {"retrace status read", [] { Pc::LitPort(0x3DA); }, 1000, 1100, 400},
      {"CRTC word write", [] { Pc::EcritPortMot(0x3D4, 0x000E); }, 500, 1100, 400},
      // A string input or output is as many port accesses, each charged as one.
      {"DAC string output of 768 bytes", [&] { Pc::EcritPortChaine(0x3C9, tampon.data(), 768); }, 5, 4224, 1536},
      {"DAC string input of 768 bytes", [&] { Pc::LitPortChaine(0x3C9, tampon.data(), 768); }, 5, 4224, 1536},
      {"DOS read of 64 KiB",
       [&] {
         Pc::Dos::Fichier f;
         Pc::Dos::Assigne(f, "BLOC.DAT");
         ASSERT_EQ(Pc::Dos::Ouvre(f), 0);
         Pc::Dos::LitBloc(f, tampon.data(), 65536);
         Pc::Dos::Ferme(f);
       },
       1, 100200, 40060},
      {"mode set", [] { FixeMode(0x0003); }, 1, 18000, 3000},
  };
  for (const Vitesse vitesse : {Vitesse::Pc386, Vitesse::Pc486, Vitesse::Hote}) {
    for (const auto& a : acces) {
      Aide::Allume(ReglagesA(vitesse));
      FixeMode(0x0013);
      const uint64_t avant = Pc::Horloge::Maintenant();
      for (int i = 0; i < a.Fois; ++i) a.Fait();
      const uint64_t ecoule = Pc::Horloge::Maintenant() - avant;
      const uint64_t attendu = vitesse == Vitesse::Pc386 ? a.Micros386 : vitesse == Vitesse::Pc486 ? a.Micros486 : 0;
      // At host speed nothing is charged; repeated polls of 3DAh move the clock from one change
      // of the retrace to the next instead (the machine's tests look at that).
      if (vitesse == Vitesse::Hote && std::string_view(a.Nom) == "retrace status read")
        EXPECT_LT(ecoule, uint64_t(a.Fois) * 1000000 / 70 + 100000) << a.Nom << " at host speed";
      else if (vitesse == Vitesse::Hote)
        EXPECT_LT(ecoule, 100000u) << a.Nom << " at host speed";  // only the host's own time
      else
        EXPECT_NEAR(double(ecoule), double(attendu), 1.0) << a.Nom << " at " << int(vitesse);
    }
  }
}

// What a module reports of its own work costs a host-speed run nothing: two minutes of the 386's
// clocks leave the clock where the host's own time puts it.
TEST(Cadence, ReportedWorkIsNotChargedAtHostSpeed) {
  const Pc::Horloge::HoteTenu hote;  // at host speed, only what the machine itself adds
  Aide::Allume(ReglagesA(Vitesse::Hote));
  const uint64_t avant = Pc::Horloge::Maintenant();
  Pc::Calcule({.Sur386 = 4000000000u, .Sur486 = 4000000000u});
  EXPECT_LT(Pc::Horloge::Maintenant() - avant, 100000u);
  Aide::Allume(ReglagesA(Vitesse::Pc386));
  const uint64_t cadence = Pc::Horloge::Maintenant();
  Pc::Calcule({.Sur386 = 4000000000u, .Sur486 = 0});
  EXPECT_EQ(Pc::Horloge::Maintenant() - cadence, 120000000u);
}

TEST(Cadence, PacedVideoMemoryHasNoHostViewButRamKeepsIt) {
  for (const Vitesse vitesse : {Vitesse::Pc386, Vitesse::Pc486, Vitesse::Hote}) {
    Aide::Allume(ReglagesA(vitesse));
    FixeMode(0x0013);
    const bool vue = vitesse == Vitesse::Hote;
    EXPECT_EQ(Pc::Acces({0xA000, 0}, 64000) != nullptr, vue) << int(vitesse);
    EXPECT_EQ(Pc::Acces({0xB800, 0}, 4000) != nullptr, vue) << int(vitesse);
    EXPECT_NE(Pc::Acces({0x2000, 0}, 64000), nullptr) << int(vitesse);
    EXPECT_NE(Pc::Acces({0xC000, 0x1000}, 2048), nullptr) << int(vitesse);
  }
}

TEST(Cadence, ThePacedClockStartsAtAWholeTickAndMovesOnlyWithCharges) {
  Aide::Allume(ReglagesA(Vitesse::Pc386));
  const uint32_t ticks = Pc::Horloge::Ticks();
  const uint64_t debut = Pc::Horloge::Maintenant();
  // The host's time passes, the machine's does not.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Pc::Horloge::Maintenant(), debut);
  // The tick at power-on began less than a microsecond before.
  Pc::Horloge::Decale(-1);
  EXPECT_EQ(Pc::Horloge::Ticks(), ticks == 0 ? Pc::Horloge::TicksParJour - 1 : ticks - 1);
  Pc::Horloge::Decale(1);
  // 54925 us later (one tick is 54925.4 us) the count has moved on by exactly one.
  for (int i = 0; i < 54925; ++i) Pc::Horloge::AjouteCout(1000);
  EXPECT_EQ(Pc::Horloge::Ticks(), ticks);
  Pc::Horloge::AjouteCout(1000);
  EXPECT_EQ(Pc::Horloge::Ticks(), (ticks + 1) % Pc::Horloge::TicksParJour);
}

// The retrace as a program polling port 3DAh sees it, at every pace: 1.1 ms at the start of
// each of 70 frames a second. Paced, an edge is seen at the first read after it (a read costs
// about a microsecond); at host speed a read that sees no change moves the clock to the edge.
// The host's clock is held: on a busy host its time between a read and the test's look at the
// clock would move either edge.
TEST(Cadence, TheRetraceHasOneLengthAndPeriodAtEveryPace) {
  const Pc::Horloge::HoteTenu hote;
  const struct {
    Vitesse Allure;
    int64_t Moins, Plus;  // how far below and above the exact figures a reading may fall, in us
  } allures[] = {
      {Vitesse::Pc386, 2, 2},
      {Vitesse::Pc486, 1, 1},
      {Vitesse::Hote, 1, 1000},
  };
  for (const auto& a : allures) {
    Aide::Allume(ReglagesA(a.Allure));
    const auto dedans = [] { return bool(Pc::LitPort(0x3DA) & 8); };
    const auto maintenant = [] { return int64_t(Pc::Horloge::Maintenant()); };
    const auto monte = [&] {
      while (dedans()) {
      }
      while (!dedans()) {
      }
      return maintenant();
    };
    const auto descend = [&] {
      while (dedans()) {
      }
      return maintenant();
    };
    const int64_t debut = monte(), fin = descend(), suivant = monte(), finSuivante = descend();
    for (const int64_t longueur : {fin - debut, finSuivante - suivant}) {
      EXPECT_GE(longueur, 1100 - a.Moins) << int(a.Allure);
      EXPECT_LE(longueur, 1100 + a.Plus) << int(a.Allure);
    }
    // 1000000 / 70 us, the frame starts rounded to the microsecond.
    EXPECT_GE(suivant - debut, 14285 - a.Moins) << int(a.Allure);
    EXPECT_LE(suivant - debut, 14286 + a.Plus) << int(a.Allure);
  }
}

// The pace changes from the program's next access through the machine (the window's keys): the
// clock switches between its two ways of running and the machine's time goes on from where it
// was, ticks in step.
TEST(Cadence, AChangeOfPaceTakesEffectAtTheNextAccessAndKeepsTheMachinesTime) {
  const Pc::Horloge::HoteTenu hote;
  Aide::Allume(ReglagesA(Vitesse::Pc386));
  const auto attend = [](uint16_t micro) {
    Pc::Registres r;
    r.ax = 0x8600;
    r.dx = micro;
    Pc::Interruption(0x15, r);
  };
  // The tick the machine's time falls in, as the BIOS counts it.
  const auto tickDe = [](uint64_t micro) {
    return uint32_t(micro % (86400ull * 1000000) * 1193182 / (65536ull * 1000000));
  };
  Pc::LitPort(0x3DA);
  Aide::DemandeVitesse(Vitesse::Hote);
  EXPECT_TRUE(Pc::Cadence::Cadencee()) << "changed before the program's next access";
  const uint64_t avant = Pc::Horloge::Maintenant();
  Pc::LitPort(0x3DA);
  EXPECT_FALSE(Pc::Cadence::Cadencee());
  // Following the host now: its time moves on from the paced clock's, with the host's.
  const uint64_t apres = Pc::Horloge::Maintenant();
  EXPECT_EQ(apres, avant);
  Pc::Horloge::AvanceHote(20000);
  EXPECT_EQ(Pc::Horloge::Maintenant(), apres + 20000);
  // And back: paced from the host's time on, a wait moving it by exactly its interval.
  Aide::DemandeVitesse(Vitesse::Pc486);
  attend(20000);
  Pc::LitPort(0x3DA);
  EXPECT_TRUE(Pc::Cadence::Cadencee());
  const uint64_t cadence = Pc::Horloge::Maintenant();
  const uint32_t ticks = Pc::Horloge::Ticks();
  EXPECT_LE(ticks - tickDe(cadence) + 1, 2u) << "ticks out of step with the time";
  attend(50000);
  EXPECT_EQ(Pc::Horloge::Maintenant(), cadence + 50000);
}

// The pace keys step through 386, 486 and hote and stay at the ends; steps taken before the
// program's next access add up, and that access applies the last one, a byte of video memory
// as well as a port or an interrupt.
TEST(Cadence, ThePaceKeysStepThroughThePacesAndStopAtTheEnds) {
  const struct {
    Vitesse Depuis;
    bool PlusVite;
    Vitesse Voisine;
  } pas[] = {
      {Vitesse::Pc386, true, Vitesse::Pc486},  {Vitesse::Pc486, true, Vitesse::Hote},
      {Vitesse::Hote, true, Vitesse::Hote},    {Vitesse::Hote, false, Vitesse::Pc486},
      {Vitesse::Pc486, false, Vitesse::Pc386}, {Vitesse::Pc386, false, Vitesse::Pc386},
  };
  for (const auto& p : pas)
    EXPECT_EQ(Pc::Cadence::Voisine(p.Depuis, p.PlusVite), p.Voisine) << int(p.Depuis) << " " << p.PlusVite;

  Aide::Allume(ReglagesA(Vitesse::Pc386));
  FixeMode(0x0013);
  EXPECT_EQ(Pc::Cadence::ChangeVitesseDUnPas(true), Vitesse::Pc486);
  EXPECT_EQ(Pc::Cadence::ChangeVitesseDUnPas(true), Vitesse::Hote);
  EXPECT_EQ(Pc::Cadence::ChangeVitesseDUnPas(true), Vitesse::Hote);
  EXPECT_EQ(Pc::Cadence::VitesseActuelle(), Vitesse::Pc386) << "applied before the program's next access";
  Pc::LitOctet({0xA000, 0});
  EXPECT_EQ(Pc::Cadence::VitesseActuelle(), Vitesse::Hote);
  // From host speed, a byte written to video memory applies the change as well.
  EXPECT_EQ(Pc::Cadence::ChangeVitesseDUnPas(false), Vitesse::Pc486);
  Pc::EcritOctet({0xA000, 0}, 1);
  EXPECT_EQ(Pc::Cadence::VitesseActuelle(), Vitesse::Pc486);
  const uint64_t avant = Pc::Horloge::Maintenant();
  for (int i = 0; i < 1000; ++i) Pc::EcritOctet({0xA000, 0}, 1);
  EXPECT_EQ(Pc::Horloge::Maintenant() - avant, 210u) << "charged at the 486's cost";
  EXPECT_EQ(Pc::Cadence::ChangeVitesseDUnPas(false), Vitesse::Pc386);
  EXPECT_EQ(Pc::Cadence::ChangeVitesseDUnPas(false), Vitesse::Pc386);
  Pc::LitPort(0x3DA);
  EXPECT_EQ(Pc::Cadence::VitesseActuelle(), Vitesse::Pc386);
}

// A front end that keeps what video memory and the DAC held at each frame of a paced machine.
struct Image {
  uint64_t Micros;
  std::vector<uint8_t> Ecran, Dac;
};
class Temoin final : public Pc::Frontal {
 public:
  explicit Temoin(std::vector<Image>& images) : images_(images) {}
  void Anime() override {}
  void DebutAttenteTouche() override {}
  std::optional<Pc::Touche> AttendTouche() override { return std::nullopt; }
  void Attend(uint64_t microsecondes) override {
    std::this_thread::sleep_for(std::chrono::microseconds(microsecondes));
  }
  void RetourVertical(uint64_t microsecondes) override {
    const uint8_t* ecran = Pc::Video::Memoire();
    images_.push_back({microsecondes, {ecran, ecran + 64000}, {Pc::Dac::Entrees(), Pc::Dac::Entrees() + 768}});
  }
  void Termine(uint8_t) override {}

 private:
  std::vector<Image>& images_;
};

struct FramesPaced : ::testing::Test {
  std::vector<Image> images;
  void SetUp() override { Pc::InstalleFrontal(std::make_unique<Temoin>(images)); }
  void TearDown() override { Pc::InstalleFrontal(nullptr); }
};

TEST_F(FramesPaced, EveryPassOfTheMorphIsShownWithTheTearOfAPassUnderWay) {
  Aide::Demarre(ReglagesA(Vitesse::Pc386));
  Ecran13::ActiveMode13();
  std::vector<uint8_t> cible(64000, 63);
  DemoFondu::ImageSauvee = cible.data();
  images.clear();
  const uint64_t debut = Pc::Horloge::Maintenant();
  DemoFondu::Fondu();
  const uint64_t fin = Pc::Horloge::Maintenant();
  DemoFondu::ImageSauvee = nullptr;
  // One frame at every retrace start the morph's time passed: 70 a second.
  const double attendues = double(fin - debut) * 70 / 1e6;
  EXPECT_NEAR(double(images.size()), attendues, 1.0);
  ASSERT_GT(images.size(), 64u);
  // Every level the middle pixel went through was on screen, in order; and some frame caught a
  // pass half-way, the lower part of the screen a step ahead of the top.
  std::vector<bool> vus(64, false);
  uint8_t precedent = 0;
  bool dechirure = false;
  for (const auto& image : images) {
    const uint8_t milieu = image.Ecran[32000];
    EXPECT_GE(milieu, precedent);
    precedent = milieu;
    vus[milieu] = true;
    dechirure = dechirure || image.Ecran[63999] > image.Ecran[0];
  }
  for (int niveau = 0; niveau < 63; ++niveau) EXPECT_TRUE(vus[niveau]) << niveau;
  EXPECT_TRUE(dechirure);
  EXPECT_EQ(images.back().Ecran, cible);
}

TEST_F(FramesPaced, APictureIsShownBeingDrawnRowByRowBeforeItsPaletteArrives) {
  Aide::DossierCourant dossier;
  fs::copy_file(fs::path(FONDU_IMAGES) / "Aube.pcx", dossier / "Aube.pcx");
  Aide::Demarre(ReglagesA(Vitesse::Pc386));
  Ecran13::ActiveMode13();
  images.clear();
  Pcx::AffichePcx(0, 0, "Aube");
  const std::vector<uint8_t> finale(Pc::Video::Memoire(), Pc::Video::Memoire() + 64000);
  const std::vector<uint8_t> palette(Pc::Dac::Entrees(), Pc::Dac::Entrees() + 768);
  const std::vector<uint8_t> defaut(Pc::Dac::PaletteVga(), Pc::Dac::PaletteVga() + 768);
  // Rows the frame shows drawn: the first ones as in the end, the others still black.
  int partielles = 0, rangees = 0;
  for (const auto& image : images) {
    int faites = 0;
    while (faites < 200 && std::equal(finale.begin() + faites * 320, finale.begin() + faites * 320 + 320,
                                      image.Ecran.begin() + faites * 320))
      ++faites;
    if (faites == 200) continue;
    EXPECT_TRUE(
        std::all_of(image.Ecran.begin() + (faites + 1) * 320, image.Ecran.end(), [](uint8_t v) { return v == 0; }));
    EXPECT_GE(faites, rangees);
    rangees = faites;
    ++partielles;
    EXPECT_EQ(image.Dac, defaut) << "the palette comes after the pixels";
  }
  // At the 386's pace the sweep lasts at least 70 ms: six retraces or more fall inside it.
  EXPECT_GE(partielles, 6);
  EXPECT_NE(palette, defaut);
}

// A key wait with instant waits is the two seconds a person takes to read and press: the clock
// moves on by exactly that, and paced only its first retrace is presented, so that the screen
// stays still for the rest (a film holds it as one frame); at host speed the same two seconds.
TEST_F(FramesPaced, AnInstantKeyWaitIsTwoSecondsWithOnlyItsFirstRetracePresented) {
  const Pc::Horloge::HoteTenu hote;
  for (const Vitesse vitesse : {Vitesse::Pc386, Vitesse::Pc486, Vitesse::Hote}) {
    Aide::Demarre(ReglagesA(vitesse));
    images.clear();
    const uint64_t avant = Pc::Horloge::Maintenant();
    Pc::Registres r;
    Pc::Interruption(0x16, r);
    EXPECT_EQ(r.ax, 0x1C0D);  // Entree: no key was scripted
    const uint64_t ecoule = Pc::Horloge::Maintenant() - avant;
    if (vitesse == Vitesse::Hote) {
      EXPECT_EQ(ecoule, 2000000u);
      EXPECT_TRUE(images.empty());
      continue;
    }
    EXPECT_EQ(ecoule, 2000000u);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_LE(images[0].Micros - avant, uint64_t(1000000 / 70 + 1));
  }
}

// With real waits the machine sleeps, through its front end, until the host's clock is where
// its own stands. The front end here moves the host's clock the test holds by what it is asked
// to sleep: the sleeps are the machine's own arithmetic, whatever the host's load.
class Pendule final : public Pc::Frontal {
 public:
  void Anime() override {}
  void DebutAttenteTouche() override {}
  std::optional<Pc::Touche> AttendTouche() override { return std::nullopt; }
  void Attend(uint64_t microsecondes) override {
    dormi += microsecondes;
    // Inside the wait: the host's time passes a step at a time, and the test may look or end it.
    for (uint64_t fait = 0; fait < microsecondes;) {
      const uint64_t pas = std::min<uint64_t>(microsecondes - fait, 100000);
      Pc::Horloge::AvanceHote(pas);
      fait += pas;
      if (pendant) pendant(fait);
    }
  }
  void RetourVertical(uint64_t) override {}
  void Termine(uint8_t) override {}

  uint64_t dormi = 0;
  std::function<void(uint64_t)> pendant;  // after each step of a sleep, with the time slept in it
};

struct HotePendule : ::testing::Test {
  Pc::Horloge::HoteTenu hote;
  Pendule* pendule = nullptr;
  void SetUp() override {
    auto p = std::make_unique<Pendule>();
    pendule = p.get();
    Pc::InstalleFrontal(std::move(p));
  }
  void TearDown() override { Pc::InstalleFrontal(nullptr); }
  static void Attente(uint32_t microsecondes) {
    Pc::Registres r;
    r.ax = 0x8600;
    r.cx = uint16_t(microsecondes >> 16);
    r.dx = uint16_t(microsecondes);
    Pc::Interruption(0x15, r);
  }
};

TEST_F(HotePendule, WithRealWaitsAPacedRunSleepsWhatItsClockShows) {
  Aide::Allume(ReglagesA(Vitesse::Pc386, false));
  FixeMode(0x0013);
  pendule->dormi = 0;
  const uint64_t avant = Pc::Horloge::Maintenant();
  // About 0.27 s of the 386's time in 200000 video reads, slept retrace by retrace.
  for (uint32_t i = 0; i < 200000; ++i) Pc::LitOctet({0xA000, uint16_t(i)});
  const uint64_t machine = Pc::Horloge::Maintenant() - avant;
  constexpr int64_t Image = 1000000 / 70;
  EXPECT_GE(int64_t(pendule->dormi), int64_t(machine) - Image);
  EXPECT_LE(int64_t(pendule->dormi), int64_t(machine) + Image);
}

// A stall the host reports is a pause. Paced with real waits, the machine does not race to the
// host's clock afterwards: the next 0.1 s of its time still takes the host 0.1 s. Following the
// host, the clock goes on from where it stood, and never back past a time it has given.
TEST_F(HotePendule, AStallLeftOutIsAPauseForBothClocks) {
  constexpr uint64_t Arret = 300000;
  Aide::Allume(ReglagesA(Vitesse::Pc386, false));
  FixeMode(0x0013);
  Attente(100000);
  Pc::Horloge::AvanceHote(Arret);
  Pc::Horloge::OublieArret(Arret);
  pendule->dormi = 0;
  const uint64_t avant = Pc::Horloge::Maintenant();
  Attente(100000);
  EXPECT_EQ(Pc::Horloge::Maintenant() - avant, 100000u);
  EXPECT_GE(pendule->dormi, 100000u - 1000000 / 70) << "the paced machine caught up on the stall";

  Aide::Allume(ReglagesA(Vitesse::Hote, false));
  const uint64_t debut = Pc::Horloge::Maintenant();
  Pc::Horloge::AvanceHote(Arret);
  Pc::Horloge::OublieArret(Arret);
  const uint64_t repris = Pc::Horloge::Maintenant();
  EXPECT_EQ(repris, debut) << "following the host, the clock jumped across the stall";
  // A stall longer than the time since the clock was last read takes it back to that time only.
  Pc::Horloge::AvanceHote(50000);
  EXPECT_EQ(Pc::Horloge::Maintenant(), repris + 50000);
  Pc::Horloge::OublieArret(10000000);
  EXPECT_EQ(Pc::Horloge::Maintenant(), repris + 50000);
}

// A real wait passes on the paced clock as the host's time passes, not whole when it begins:
// a look during it (a film started or stopped there) reads the time the window showed, and a
// run ended inside it (a signal) ends at that time, not at the wait's end.
TEST_F(HotePendule, ARealWaitPassesOnThePacedClockAsTheHostsTimePasses) {
  for (const Vitesse vitesse : {Vitesse::Pc386, Vitesse::Pc486}) {
    Aide::Allume(ReglagesA(vitesse, false));
    FixeMode(0x0013);
    const uint64_t debut = Pc::Horloge::Maintenant();
    std::vector<std::pair<uint64_t, uint64_t>> vus;  // slept so far, the machine's time then
    pendule->pendant = [&](uint64_t fait) { vus.emplace_back(fait, Pc::Horloge::Maintenant() - debut); };
    Attente(2000000);
    pendule->pendant = nullptr;
    EXPECT_EQ(Pc::Horloge::Maintenant() - debut, 2000000u) << int(vitesse);
    ASSERT_GE(vus.size(), 19u) << int(vitesse);
    // Each look as far on as the host's time slept, less the frame the machine may have stood
    // ahead of the host by when the wait began.
    for (const auto& [fait, vu] : vus) {
      EXPECT_LE(vu, fait) << int(vitesse);
      EXPECT_GE(vu + 1000000 / 70, fait) << int(vitesse);
    }

    // Ended a second into the wait: the machine's time stands there.
    const uint64_t avant = Pc::Horloge::Maintenant();
    pendule->pendant = [](uint64_t fait) {
      if (fait >= 1000000) throw Pc::FinProcessus{255};
    };
    EXPECT_THROW(Attente(2000000), Pc::FinProcessus);
    pendule->pendant = nullptr;
    const uint64_t fin = Pc::Horloge::Maintenant() - avant;
    EXPECT_LE(fin, 1000000u) << int(vitesse);
    EXPECT_GE(fin, 1000000u - 1000000 / 70) << int(vitesse);
  }
}

}  // namespace
