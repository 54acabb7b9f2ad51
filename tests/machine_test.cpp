// The virtual PC's devices seen through their state: modes, DAC, retrace, clock, keys, heap.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/bios/bios.h"
#include "platform/materiel/clavier.h"
#include "platform/programme/cp437.h"
#include "platform/programme/execution.h"
#include "platform/materiel/horloge.h"
#include "platform/materiel/memoire.h"
#include "platform/programme/pc.h"
#include "platform/programme/tas.h"
#include "platform/materiel/vga.h"
#include "screen13/ecran13.h"
#include "platform/materiel/dac.h"
#include "platform/materiel/video.h"
#include "tests/aide/machine.h"
#include "tests/aide.h"

namespace {

using Pc::Loin;

TEST(Machine, ModeSetsClearTheScreenAndLoadTheModesPalette) {
  Aide::Allume();
  Pc::EcritOctet({0xB800, 0}, 'X');
  Pc::EcritOctet({0x40, 0x50}, 12);
  Aide::FixeModeBios(0x13);
  EXPECT_EQ(Pc::Video::ModeActuel().Numero, 0x13);
  EXPECT_EQ(Pc::LitOctet({0x40, 0x50}), 0);
  // Standard VGA default palette: EGA colours, the gray ramp, the hue ramps, black at the end.
  const uint8_t* dac = Pc::Dac::Entrees();
  const std::pair<int, std::array<uint8_t, 3>> attendus[] = {
      {1, {0, 0, 0x2A}},        {6, {0x2A, 0x15, 0}}, {15, {0x3F, 0x3F, 0x3F}},  {16, {0, 0, 0}},
      {31, {0x3F, 0x3F, 0x3F}}, {32, {0, 0, 0x3F}},   {40, {0x3F, 0, 0}},        {56, {0x1F, 0x1F, 0x3F}},
      {104, {0, 0, 0x1C}},      {176, {0, 0, 0x10}},  {247, {0x0B, 0x0C, 0x10}}, {255, {0, 0, 0}}};
  for (const auto& [i, rgb] : attendus)
    EXPECT_EQ((std::array<uint8_t, 3>{dac[i * 3], dac[i * 3 + 1], dac[i * 3 + 2]}), rgb) << "entry " << i;

  Pc::EcritOctet({0xA000, 1234}, 77);
  Aide::FixeModeBios(0x13);
  EXPECT_EQ(Pc::LitOctet({0xA000, 1234}), 0);

  Aide::FixeModeBios(0x03);
  EXPECT_EQ(Pc::Video::ModeActuel().Type, Pc::Video::Genre::Texte);
  for (uint16_t i = 0; i < 4000; i += 2) {
    ASSERT_EQ(Pc::LitOctet({0xB800, i}), 0x20);
    ASSERT_EQ(Pc::LitOctet({0xB800, uint16_t(i + 1)}), 0x07);
  }

  // AL bit 7 sets the mode and its palette but keeps what the screen's memory holds.
  Pc::EcritOctet({0xB800, 0}, 'X');
  Pc::EcritOctet({0x40, 0x50}, 12);
  Aide::FixeModeBios(0x83);
  EXPECT_EQ(Pc::LitOctet({0xB800, 0}), 'X');
  EXPECT_EQ(Pc::LitOctet({0x40, 0x50}), 0);
  Pc::EcritOctet({0xA000, 1234}, 77);
  Aide::FixeModeBios(0x93);
  EXPECT_EQ(Pc::Video::ModeActuel().Numero, 0x13);
  EXPECT_EQ(Pc::LitOctet({0xA000, 1234}), 77);
  EXPECT_EQ(Pc::Dac::Entrees()[32 * 3 + 2], 0x3F);
}

TEST(Machine, DacIndexWrapsAndValuesKeepSixBits) {
  Aide::Allume();
  EXPECT_EQ(Pc::LitPort(0x3C7), 0x00);  // DAC state: writing
  Pc::EcritPort(0x3C8, 255);
  for (uint8_t v : {uint8_t(0xFF), uint8_t(0x41), uint8_t(0x80), uint8_t(1), uint8_t(2), uint8_t(3)})
    Pc::EcritPort(0x3C9, v);
  const uint8_t* dac = Pc::Dac::Entrees();
  EXPECT_EQ(dac[765], 0x3F);
  EXPECT_EQ(dac[766], 0x01);
  EXPECT_EQ(dac[767], 0x00);
  EXPECT_EQ(dac[0], 1);  // the index moved on from 255 to 0
  Pc::EcritPort(0x3C7, 255);
  EXPECT_EQ(Pc::LitPort(0x3C7), 0x03);  // reading, whichever value of the entry comes next
  uint8_t lus[6];
  for (auto& v : lus) v = Pc::LitPort(0x3C9);
  Pc::LitPort(0x3C9);
  EXPECT_EQ(Pc::LitPort(0x3C7), 0x03);
  EXPECT_EQ(lus[0], 0x3F);
  EXPECT_EQ(lus[3], 1);
  EXPECT_EQ(lus[5], 3);
}

TEST(Machine, RetracePollingReturnsAtARetraceStart) {
  const Pc::Horloge::HoteTenu hote;  // the host's time after the read would move the phase
  Aide::Allume();
  while (Pc::LitPort(0x3DA) & 8) {
  }
  while (!(Pc::LitPort(0x3DA) & 8)) {
  }
  // 70 frames a second: a retrace has just begun.
  const uint64_t phase = (Pc::Horloge::Maintenant() * 70) % 1000000;
  EXPECT_LT(phase, 77000u);
}

TEST(Machine, WithInstantWaitsAPollThatSeesNoChangeMovesTheClockNotTheHost) {
  const Pc::Horloge::HoteTenu hote;
  Aide::Allume();
  const auto lit = [] { return bool(Pc::LitPort(0x3DA) & 8); };
  const auto phase = [] { return (Pc::Horloge::Maintenant() * 70) % 1000000; };  // millionths of a frame
  // Half-way through a frame: the first read only looks; the second, seeing the same, moves the
  // clock to the next retrace's start, where the third read finds it.
  Aide::RegleHorloge(3600ull * 1000000 + 1000000 / 140);
  EXPECT_FALSE(lit());
  EXPECT_FALSE(lit());
  EXPECT_LT(phase(), 1000u);
  EXPECT_TRUE(lit());
  // Inside the retrace, a second read that still sees it moves the clock to its end.
  EXPECT_TRUE(lit());
  EXPECT_GE(phase(), 77000u);
  EXPECT_LT(phase(), 80000u);
  EXPECT_FALSE(lit());
  // The program's own wait: at most a few reads from any phase, ending at a retrace's start.
  for (const uint64_t debut : {0ull, 5000ull, 14000ull}) {
    Aide::RegleHorloge(7200ull * 1000000 + debut);
    Ecran13::AttendBalayage();
    EXPECT_LT(phase(), 77000u) << debut;
  }
}

// At host speed with real waits, a page hands its thread to the browser at each frame for
// longer than a retrace lasts, at the same place of every frame: the read after it sees the
// retrace that passed meanwhile, or a program waiting for one would wait forever.
TEST(Machine, WithRealWaitsARetraceThatPassedWhileTheFrontEndHeldTheThreadIsSeenOnce) {
  constexpr uint64_t Trame = 1000000 / 70;
  const struct {
    const char* Cas;
    uint64_t Phase;   // where in its frame the first read is, in us
    bool Cede;        // the front end held the thread between the reads
    bool Attente;     // a key wait came between them
    uint64_t Avance;  // the host's time between them, in us
    bool Vu;          // what the second read sees
  } cas[] = {
      {"a retrace passed while the front end held the thread", Trame / 2, true, false, Trame, true},
      {"the program itself did not read for a frame", Trame / 2, false, false, Trame, false},
      {"no retrace passed", 2000, true, false, 5000, false},
      {"a key wait came between", Trame / 2, true, true, Trame, false},
      {"the first read saw the retrace", 100, true, false, Trame + 2000, false},
  };
  for (const auto& c : cas) {
    const Pc::Horloge::HoteTenu hote;
    Pc::Reglages r;
    r.Vitesse = Pc::Cadence::Vitesse::Hote;
    r.AttentesInstantanees = false;
    Aide::Allume(r);
    const auto lit = [] { return bool(Pc::LitPort(0x3DA) & 8); };
    Aide::RegleHorloge(3600ull * 1000000 + Trame * 10 + c.Phase);
    EXPECT_EQ(lit(), c.Phase < 1100) << c.Cas;
    if (c.Cede) Pc::Horloge::NoteCession();
    if (c.Attente) Pc::Horloge::RejointHote();
    Pc::Horloge::AvanceHote(c.Avance);
    EXPECT_EQ(lit(), c.Vu) << c.Cas;
    // Only once: the next read sees the clock's own state.
    EXPECT_FALSE(lit()) << c.Cas;
  }
}

TEST(Machine, TickCountFollowsTheClockAndRestartsAtMidnight) {
  const Pc::Horloge::HoteTenu hote;
  Aide::Allume();
  Aide::RegleHorloge(86400ull * 1000000 - 2000000);  // two seconds before midnight
  const uint32_t avant = Pc::LitDouble({0x40, 0x6C});
  EXPECT_GE(avant, Pc::Horloge::TicksParJour - 40);
  EXPECT_LT(avant, Pc::Horloge::TicksParJour);
  Pc::Horloge::Decale(3000000);
  EXPECT_LT(Pc::LitDouble({0x40, 0x6C}), 40u);
  // One hour is 65543 ticks at 1193182/65536 a second.
  Aide::RegleHorloge(3600ull * 1000000);
  EXPECT_EQ(Pc::LitDouble({0x40, 0x6C}), 65543u);
  // The two halves read as words agree with the whole.
  const uint32_t t = Pc::LitDouble({0x40, 0x6C});
  EXPECT_EQ(Pc::LitMot({0x40, 0x6C}), uint16_t(t));
}

TEST(Machine, InstantWaitsMoveTheClockOn) {
  const Pc::Horloge::HoteTenu hote;
  Aide::Allume();
  const uint64_t avant = Pc::Horloge::Maintenant();
  Pc::Registres r;
  r.ax = 0x8600;
  r.cx = 0x001E;
  r.dx = 0x8480;  // 2 000 000 us
  Pc::Interruption(0x15, r);
  const uint64_t apres = Pc::Horloge::Maintenant();
  EXPECT_EQ(apres - avant, 2000000u);
  EXPECT_FALSE(r.cf);
}

TEST(Machine, ScriptedKeysComeFirstInOrderThenEntree) {
  Pc::Reglages reglages;
  std::string erreur;
  const char* script = "A,a,7,Entree,Echap,Espace,F1,F12,Virgule,Haut";
  auto lus =
      Pc::LitReglages([&](const char* n) { return std::strcmp(n, "FONDU_TOUCHES") ? nullptr : script; }, false, erreur);
  ASSERT_TRUE(lus) << erreur;
  Aide::Allume(*lus);
  const uint16_t attendus[] = {0x1E41, 0x1E61, 0x0837, 0x1C0D, 0x011B, 0x3920,
                               0x3B00, 0x8600, 0x332C, 0x4800, 0x1C0D, 0x1C0D};
  for (uint16_t ax : attendus) {
    Pc::Registres r;
    Pc::Interruption(0x16, r);
    EXPECT_EQ(r.ax, ax);
  }
  EXPECT_EQ(Pc::Clavier::NombreAttentes(), std::size(attendus));
}

TEST(Machine, HeapRoundsBlocksAndCountsFreeBytesExactly) {
  Pc::Reglages r;
  r.Memoire = 1000;
  Aide::Allume(r);
  EXPECT_EQ(Pc::Tas::MemoireLibre(), 1000u);
  void* a = Pc::Tas::Alloue(1);
  void* b = Pc::Tas::Alloue(100);
  EXPECT_EQ(Pc::Tas::MemoireLibre(), 1000u - 8 - 104);
  Pc::Tas::Libere(a, 1);
  EXPECT_EQ(Pc::Tas::MemoireLibre(), 1000u - 104);
  EXPECT_EQ(Pc::Tas::PlusGrandBloc(), 1000u - 8 - 104);
  Pc::Tas::Libere(b, 100);
  EXPECT_EQ(Pc::Tas::PlusGrandBloc(), 1000u);
  // Requests too large for the heap, up to those whose rounding would wrap past 4 GiB.
  for (const uint32_t taille : {1001u, 0xFFFFFFF9u, 0xFFFFFFFFu}) {
    try {
      Pc::Tas::Alloue(taille);
      FAIL() << "the allocation of " << taille << " bytes returned";
    } catch (const Pc::FinProcessus& fin) {
      EXPECT_EQ(fin.Code, 203);
    }
  }
  EXPECT_EQ(Pc::Tas::MemoireLibre(), 1000u);
}

TEST(Machine, RuntimeStopWritesItsLineOnTheTextScreen) {
  Aide::Allume();
  EXPECT_THROW(Pc::ArretExecution(100), Pc::FinProcessus);
  std::string ligne;
  for (uint16_t i = 0; i < 36; i += 2) ligne += char(Pc::LitOctet({0xB800, i}));
  EXPECT_EQ(ligne.substr(0, 18), "Runtime error 100.");
  EXPECT_EQ(Pc::LitOctet({0x40, 0x51}), 1);  // CR LF took the cursor to the next row
}

std::string RangeeTexte(int ligne, int n) {
  std::string s;
  for (int c = 0; c < n; ++c) s += char(Pc::LitOctet({0xB800, uint16_t((ligne * 80 + c) * 2)}));
  return s;
}

TEST(Machine, DosOutputGoesThroughTheTeletypeAndToTheHost) {
  constexpr auto Ligne = "Durée : 1.00s\r\n"_cp437;
  const std::string ligne(Ligne.Vue());
  const struct {
    bool cp437;
    std::string attendu;
  } cas[] = {{false, "Durée : 1.00s\n"}, {true, ligne}};
  for (const auto& c : cas) {
    Pc::Reglages r;
    r.SortieCp437 = c.cp437;
    Aide::Allume(r);
    ::testing::internal::CaptureStdout();
    Pc::EcritSortie(ligne);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.attendu) << "cp437 " << c.cp437;
    EXPECT_EQ(RangeeTexte(0, 13), ligne.substr(0, 13));
    EXPECT_EQ(Pc::LitOctet({0x40, 0x50}), 0);
    EXPECT_EQ(Pc::LitOctet({0x40, 0x51}), 1);
  }

  // At the bottom row an LF scrolls the screen up; a full row runs on to the next; CR goes back
  // to column 0 without moving down; the cell keeps its attribute; the CRT cursor follows.
  Aide::Allume();
  Pc::EcritOctet({0xB800, 24 * 160 + 2 * 3 + 1}, 0x1E);
  Pc::Bios::Teletype("haut\r\n");
  for (int i = 0; i < 23; ++i) Pc::Bios::Teletype("\n");
  Pc::Bios::Teletype("bas");
  EXPECT_EQ(RangeeTexte(24, 3), "bas");
  EXPECT_EQ(Pc::LitOctet({0xB800, 24 * 160 + 1}), 0x07);
  Pc::Bios::Teletype("\r\n");
  EXPECT_EQ(RangeeTexte(0, 4), "    ");  // "haut" scrolled off the top
  EXPECT_EQ(RangeeTexte(23, 3), "bas");
  EXPECT_EQ(Pc::LitOctet({0xB800, 23 * 160 + 2 * 3 + 1}), 0x1E);
  EXPECT_EQ(RangeeTexte(24, 3), "   ");
  EXPECT_EQ(Pc::LitOctet({0xB800, 24 * 160 + 2 * 3 + 1}), 0x07);
  Pc::Bios::Teletype(std::string(79, 'x') + "yz\rZ");
  EXPECT_EQ(RangeeTexte(23, 80), std::string(79, 'x') + "y");  // ran on, scrolled once more
  EXPECT_EQ(RangeeTexte(24, 2), "Z ");
  EXPECT_EQ(Pc::LitOctet({0x40, 0x50}), 1);
  EXPECT_EQ(Pc::LitOctet({0x40, 0x51}), 24);
  EXPECT_EQ(Pc::Vga::PositionCurseur(), 24 * 80 + 1);
}

TEST(Machine, MemoryOutsideTheMapReadsFFAndRomIgnoresWrites) {
  Aide::Allume();
  EXPECT_EQ(Pc::LitOctet({0xB000, 0}), 0xFF);
  const uint8_t avant = Pc::LitOctet({Pc::Memoire::SegmentRom, Pc::Memoire::DecalagePolice8x8 + 8 * 'A'});
  Pc::EcritOctet({Pc::Memoire::SegmentRom, Pc::Memoire::DecalagePolice8x8 + 8 * 'A'}, uint8_t(~avant));
  EXPECT_EQ(Pc::LitOctet({Pc::Memoire::SegmentRom, Pc::Memoire::DecalagePolice8x8 + 8 * 'A'}), avant);
  EXPECT_EQ(Pc::Acces({0xA000, 0xFFF0}, 32), nullptr);  // a view never crosses a segment's end
  EXPECT_NE(Pc::Acces({0xA000, 0}, 64000), nullptr);
}

TEST(Machine, FontServiceGivesTheRomTable) {
  Aide::Allume();
  // The address is the 8x8 table's in every mode; CX gives the height of the font on screen.
  for (const auto& [mode, hauteur] : {std::pair<uint8_t, uint16_t>{0x03, 16}, {0x13, 8}}) {
    Aide::FixeModeBios(mode);
    Pc::Registres r;
    r.ax = 0x1130;
    r.bx = 0x0300;
    Pc::Interruption(0x10, r);
    EXPECT_EQ(r.es, Pc::Memoire::SegmentRom);
    EXPECT_EQ(r.bp, Pc::Memoire::DecalagePolice8x8);
    EXPECT_EQ(r.cx, hauteur) << "mode " << int(mode);
    EXPECT_EQ(Pc::Bas(r.dx), 24);
  }
}

}  // namespace

namespace {

TEST(Machine, SplitReadAndWriteWindowsHaveNoSingleView) {
  Aide::Allume();
  Pc::Video::Memoire()[5] = 11;
  Pc::Video::Memoire()[0x10000 + 5] = 22;
  Pc::Video::FixeOrigines(0, 0x10000);  // reads from bank 0, writes to bank 1
  EXPECT_EQ(Pc::Acces({0xA000, 0}, 16), nullptr);
  EXPECT_EQ(Pc::LitOctet({0xA000, 5}), 11);
  Pc::EcritOctet({0xA000, 5}, 33);
  EXPECT_EQ(Pc::Video::Memoire()[5], 11);
  EXPECT_EQ(Pc::Video::Memoire()[0x10000 + 5], 33);
  Pc::Video::FixeOrigines(0x10000, 0x10000);
  ASSERT_NE(Pc::Acces({0xA000, 0}, 16), nullptr);
  EXPECT_EQ(Pc::Acces({0xA000, 0}, 16)[5], 33);
}

}  // namespace
