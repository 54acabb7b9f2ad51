// The machine's VESA adapter: FONDU_VESA, the information blocks as the standard lays them out,
// the status keys, the current mode, windows and the window function, mode sets.
#include <cstring>

#include "platform/materiel/memoire.h"
#include "tests/aide/vesa.h"

namespace {

using namespace Aide;

constexpr Pc::Loin Bloc{0x5000, 0x0010};

Pc::Registres Appel(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Pc::Registres r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.es = Bloc.Segment;
  r.di = Bloc.Decalage;
  Pc::Interruption(0x10, r);
  return r;
}

uint8_t Octet(uint16_t decalage) { return Pc::LitOctet(Pc::Avance(Bloc, decalage)); }
uint16_t Mot(uint16_t decalage) { return Pc::LitMot(Pc::Avance(Bloc, decalage)); }
Pc::Loin Lointain(uint16_t decalage) { return {Mot(uint16_t(decalage + 2)), Mot(decalage)}; }

// The settings with FONDU_VESA alone set.
std::optional<Pc::Reglages> LitVesa(const char* valeur, std::string& erreur) {
  return Pc::LitReglages([&](const char* nom) { return std::string_view(nom) == "FONDU_VESA" ? valeur : nullptr; },
                         false, erreur);
}

void Remplit(uint8_t v, uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) Pc::EcritOctet(Pc::Avance(Bloc, i), v);
}

TEST(VesaReglages, RefusedValues) {
  const char* refusees[] = {
      "version=12345", "version=01G1", "version=", "version", "modes=0102", "modes=0101,,0103", "mode=0012",
      "mode=2003", "mode=0102", "granularite=65", "granularite=-1", "granularite=0x10", "fenetreA=100", "fenetreB=zz",
      "fonction=oui", "memoire=100", "memoire=0", "memoire=32768", "statut01=xyz", "statut01.zz=0100", "statut02=0100",
      "inconnu=1", "attributs.0101=", "position=10000", "MODE=0003",
      // A list with an empty item, and a key given twice, leave the card in doubt.
      "modes=0013,", "modes=,0013", "version=0102;version=0200", "statut01.0101=0100;statut01.0101=0200"};
  for (const char* valeur : refusees) {
    SCOPED_TRACE(valeur);
    std::string erreur;
    EXPECT_FALSE(LitVesa(valeur, erreur));
    EXPECT_EQ(erreur.rfind("FONDU_VESA='" + std::string(valeur) + "' is not usable: expected ", 0), 0u) << erreur;
    EXPECT_EQ(erreur.find('\n'), std::string::npos);
  }
}

TEST(VesaReglages, AcceptedValues) {
  const char* acceptees[] = {"",
                             "version=0102;modes=0013",
                             "modes=",
                             ";;version=0300;",
                             "mode=4003",
                             "mode=C101;position=3",
                             "granularite=0",
                             "fenetreA=3;fenetreB=05",
                             "fonction=non",
                             "memoire=64",
                             "statut01.0101=0100;statut01=0200"};
  for (const char* valeur : acceptees) {
    SCOPED_TRACE(valeur);
    std::string erreur;
    const auto r = LitVesa(valeur, erreur);
    ASSERT_TRUE(r) << erreur;
    EXPECT_TRUE(Aide::AllumeEtOuvre(*r, erreur)) << erreur;
  }
}

TEST(VesaAdaptateur, AdapterInformation) {
  AllumeVesa("version=0102;modes=0101,0013,0121;memoire=1024");
  Remplit(0xAA, 512);
  const auto r = Appel(0x4F00);
  EXPECT_EQ(r.ax, 0x004F);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Pc::Acces(Bloc, 4)), 4), "VESA");
  EXPECT_EQ(Mot(0x04), 0x0102);
  EXPECT_EQ(Mot(0x12), 1024 / 64);  // TotalMemory in 64 KiB blocks
  const Pc::Loin liste = Lointain(0x0E);
  EXPECT_EQ(liste.Segment, 0xC000);
  const uint16_t attendus[] = {0x0101, 0x0013, 0x0121, 0xFFFF};
  for (uint16_t k = 0; k < 4; ++k) EXPECT_EQ(Pc::LitMot(Pc::Avance(liste, uint16_t(2 * k))), attendus[k]) << k;
  const Pc::Loin oem = Lointain(0x06);
  EXPECT_EQ(oem.Segment, 0xC000);
  EXPECT_NE(Pc::LitOctet(oem), 0);
  // A VBE 1.2 block is 256 bytes: the caller's bytes after it stay.
  EXPECT_EQ(Octet(0x100), 0xAA);
  EXPECT_EQ(Octet(0x1FF), 0xAA);
  EXPECT_EQ(Octet(0xFF), 0x00);
}

TEST(VesaAdaptateur, Vbe2Information) {
  AllumeVesa("");
  Remplit(0xAA, 512);
  auto r = Appel(0x4F00);
  EXPECT_EQ(Mot(0x04), 0x0200);
  EXPECT_EQ(Octet(0x100), 0xAA);              // not asked with "VBE2": the 256-byte block
  EXPECT_EQ(Lointain(0x16).Segment, 0xC000);  // OemVendorNamePtr
  Remplit(0xAA, 512);
  std::memcpy(Pc::Acces(Bloc, 4), "VBE2", 4);
  r = Appel(0x4F00);
  EXPECT_EQ(r.ax, 0x004F);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Pc::Acces(Bloc, 4)), 4), "VESA");
  EXPECT_EQ(Octet(0x100), 0x00);
  EXPECT_EQ(Octet(0x1FF), 0x00);
}

TEST(VesaAdaptateur, ModeInformation) {
  AllumeVesa("");
  const struct {
    uint16_t mode, x, y;
    uint8_t bits, octets, modele;
    uint8_t masques[8];
  } cas[] = {
      {0x0013, 320, 200, 8, 1, 4, {}},
      {0x0100, 640, 400, 8, 1, 4, {}},
      {0x0101, 640, 480, 8, 1, 4, {}},
      {0x0103, 800, 600, 8, 1, 4, {}},
      {0x0105, 1024, 768, 8, 1, 4, {}},
      {0x010D, 320, 200, 15, 2, 6, {5, 10, 5, 5, 5, 0, 1, 15}},
      {0x010E, 320, 200, 16, 2, 6, {5, 11, 6, 5, 5, 0, 0, 0}},
      {0x010F, 320, 200, 24, 3, 6, {8, 16, 8, 8, 8, 0, 0, 0}},
      {0x0110, 640, 480, 15, 2, 6, {5, 10, 5, 5, 5, 0, 1, 15}},
      {0x0111, 640, 480, 16, 2, 6, {5, 11, 6, 5, 5, 0, 0, 0}},
      {0x0112, 640, 480, 24, 3, 6, {8, 16, 8, 8, 8, 0, 0, 0}},
      {0x0113, 800, 600, 15, 2, 6, {5, 10, 5, 5, 5, 0, 1, 15}},
      {0x0114, 800, 600, 16, 2, 6, {5, 11, 6, 5, 5, 0, 0, 0}},
      {0x0115, 800, 600, 24, 3, 6, {8, 16, 8, 8, 8, 0, 0, 0}},
      {0x0116, 1024, 768, 15, 2, 6, {5, 10, 5, 5, 5, 0, 1, 15}},
      {0x0117, 1024, 768, 16, 2, 6, {5, 11, 6, 5, 5, 0, 0, 0}},
      {0x0118, 1024, 768, 24, 3, 6, {8, 16, 8, 8, 8, 0, 0, 0}},
      {0x0120, 320, 200, 32, 4, 6, {8, 16, 8, 8, 8, 0, 8, 24}},
      {0x0121, 640, 480, 32, 4, 6, {8, 16, 8, 8, 8, 0, 8, 24}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.mode);
    Remplit(0xAA, 256);
    EXPECT_EQ(Appel(0x4F01, 0, c.mode).ax, 0x004F);
    EXPECT_EQ(Mot(0x00) & 0x1B, 0x1B);  // supported, extended information, colour, graphics
    EXPECT_EQ(Mot(0x00) & 0xE0, 0);     // VGA compatible, windowed, no linear frame buffer
    EXPECT_EQ(Octet(0x02), 0x07);
    EXPECT_EQ(Octet(0x03), 0x00);
    EXPECT_EQ(Mot(0x04), 64);
    EXPECT_EQ(Mot(0x06), 64);
    EXPECT_EQ(Mot(0x08), 0xA000);
    EXPECT_EQ(Mot(0x0A), 0x0000);  // window B absent
    EXPECT_EQ(Lointain(0x0C), (Pc::Loin{0xC000, 0x0F00}));
    EXPECT_EQ(Mot(0x10), c.x * c.octets);
    EXPECT_EQ(Mot(0x12), c.x);
    EXPECT_EQ(Mot(0x14), c.y);
    EXPECT_EQ(Octet(0x18), 1);
    EXPECT_EQ(Octet(0x19), c.bits);
    EXPECT_EQ(Octet(0x1B), c.modele);
    EXPECT_EQ(Octet(0x1D), 4096u * 1024 / (uint32_t(c.x) * c.octets * c.y) - 1);
    for (uint16_t i = 0; i < 8; ++i) EXPECT_EQ(Octet(uint16_t(0x1F + i)), c.masques[i]) << i;
    for (uint16_t i = 0x28; i < 0x100; ++i) ASSERT_EQ(Octet(i), 0) << i;
  }
}

TEST(VesaAdaptateur, SettingsInTheModeInformation) {
  AllumeVesa("granularite=4;fenetreA=03;fenetreB=05;fonction=non;attributs.0101=001A");
  Appel(0x4F01, 0, 0x0101);
  EXPECT_EQ(Mot(0x00), 0x001A);
  EXPECT_EQ(Octet(0x02), 0x03);
  EXPECT_EQ(Octet(0x03), 0x05);
  EXPECT_EQ(Mot(0x04), 4);
  EXPECT_EQ(Mot(0x0A), 0xA000);
  EXPECT_EQ(Lointain(0x0C), (Pc::Loin{0, 0}));
}

TEST(VesaAdaptateur, ImposedStatuses) {
  AllumeVesa("statut00=4F00;statut01=0100;statut01.0013=0300;statut03=014F;statut05=0200");
  Remplit(0xAA, 512);
  const struct {
    uint16_t ax, cx, statut;
  } cas[] = {{0x4F00, 0, 0x4F00},      {0x4F01, 0x0101, 0x0100}, {0x4F01, 0x0013, 0x0300},
             {0x4F01, 0x0102, 0x0100}, {0x4F03, 0, 0x014F},      {0x4F05, 0x0100, 0x0200}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.ax);
    const auto r = Appel(c.ax, c.ax == 0x4F05 ? 0x0100 : 0x7777, c.cx, 0x5555);
    EXPECT_EQ(r.ax, c.statut);
    if (c.ax != 0x4F05) {
      EXPECT_EQ(r.bx, 0x7777);
    }
    EXPECT_EQ(r.dx, 0x5555);
  }
  for (uint16_t i = 0; i < 512; ++i) ASSERT_EQ(Octet(i), 0xAA) << i;  // a failing call fills nothing
}

// A status of 004Fh is the ordinary answer: the call fills its block; a mode's own status wins
// over the general one.
TEST(VesaAdaptateur, Status004FIsOrdinarySuccess) {
  AllumeVesa("statut00=004F;statut01=0100;statut01.0101=004F");
  Remplit(0xAA, 256);
  EXPECT_EQ(Appel(0x4F00).ax, 0x004F);
  EXPECT_EQ(Octet(0), 'V');
  EXPECT_EQ(Appel(0x4F01, 0, 0x0101).ax, 0x004F);
  EXPECT_EQ(Mot(0x12), 640);
  EXPECT_EQ(Appel(0x4F01, 0, 0x0100).ax, 0x0100);
}

TEST(VesaAdaptateur, ModeOutsideTheCatalogue) {
  AllumeVesa("");
  Remplit(0xAA, 256);
  EXPECT_EQ(Appel(0x4F01, 0, 0x0102).ax, 0x014F);
  EXPECT_EQ(Appel(0x4F01, 0, 0x4101).ax, 0x014F);
  EXPECT_EQ(Octet(0), 0xAA);
  EXPECT_EQ(Appel(0x4F04).ax, 0x4F04);  // not a function of this BIOS: AL is not 4Fh
}

TEST(VesaAdaptateur, CurrentMode) {
  const struct {
    const char* vesa;
    uint16_t bx;
    uint16_t numero;
  } cas[] = {{"", 0x0003, 0x03},
             {"mode=4003", 0x4003, 0x03},
             {"mode=0013", 0x0013, 0x13},
             {"mode=C101", 0xC101, 0x0101},
             {"mode=0121", 0x0121, 0x0121}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.vesa);
    AllumeVesa(c.vesa);
    const auto r = Appel(0x4F03);
    EXPECT_EQ(r.ax, 0x004F);
    EXPECT_EQ(r.bx, c.bx);
    EXPECT_EQ(Pc::Video::ModeActuel().Numero, c.numero);
  }
  // A mode set through the BIOS is what function 03h answers afterwards.
  Pc::Registres r;
  r.ax = 0x0013;
  Pc::Interruption(0x10, r);
  EXPECT_EQ(Appel(0x4F03).bx, 0x0013);
}

TEST(VesaAdaptateur, WindowsAndOrigins) {
  AllumeVesa("mode=0101;granularite=16;position=2;fenetreA=03;fenetreB=05");
  // Window A reads, window B writes; both start at the set position.
  EXPECT_EQ(Pc::Video::OrigineLecture(), 2u * 16384);
  EXPECT_EQ(Pc::Video::OrigineEcriture(), 2u * 16384);
  EXPECT_EQ(Appel(0x4F05, 0x0001, 0, 9).ax, 0x004F);
  EXPECT_EQ(Pc::Video::OrigineEcriture(), 9u * 16384);
  EXPECT_EQ(Pc::Video::OrigineLecture(), 2u * 16384);
  auto r = Appel(0x4F05, 0x0101, 0, 0x7777);
  EXPECT_EQ(r.ax, 0x004F);
  EXPECT_EQ(r.dx, 9);
  EXPECT_EQ(Appel(0x4F05, 0x0100).dx, 2);
  EXPECT_EQ(Appel(0x4F05, 0x0002, 0, 1).ax, 0x014F);  // no window C
  EXPECT_EQ(Appel(0x4F05, 0x0200, 0, 1).ax, 0x014F);
  EXPECT_EQ(Appel(0x4F05, 0x0101).dx, 9);
  EXPECT_EQ(Appels().Fonction05, 6u);

  // The window function moves a window as function 05h does and keeps every other register.
  Pc::Registres f;
  f.bx = 0x0001;
  f.cx = 0x1111;
  f.dx = 5;
  f.si = 0x2222;
  f.di = 0x3333;
  f.bp = 0x4444;
  f.es = 0x5555;
  f.ds = 0x6666;
  Pc::AppelLointain({0xC000, 0x0F00}, f);
  EXPECT_EQ(Pc::Video::OrigineEcriture(), 5u * 16384);
  EXPECT_EQ(f.bx, 0x0001);
  EXPECT_EQ(f.cx, 0x1111);
  EXPECT_EQ(f.si, 0x2222);
  EXPECT_EQ(f.di, 0x3333);
  EXPECT_EQ(f.bp, 0x4444);
  EXPECT_EQ(f.es, 0x5555);
  EXPECT_EQ(f.ds, 0x6666);
  EXPECT_EQ(Appels().AppelsFenetre, 1u);
  EXPECT_FALSE(Pc::Vesa::AppelRom({0xC000, 0x0F01}, f));

  // A BIOS mode set brings the windows back to position 0.
  Pc::Registres m;
  m.ax = 0x0013;
  Pc::Interruption(0x10, m);
  EXPECT_EQ(Appel(0x4F05, 0x0101, 0, 0x7777).dx, 0);
}

TEST(VesaAdaptateur, WritesBeyondVideoMemory) {
  AllumeVesa("mode=0101;memoire=64");
  EXPECT_EQ(Pc::Video::TailleMemoire(), 65536u);
  Appel(0x4F05, 0x0000, 0, 1);  // bank 1 does not exist
  Pc::EcritOctet({0xA000, 0x0000}, 0x55);
  EXPECT_EQ(Pc::Acces({0xA000, 0x0000}, 1), nullptr);
  EXPECT_EQ(Pc::LitOctet({0xA000, 0x0000}), 0xFF);
  Appel(0x4F05, 0x0000, 0, 0);
  EXPECT_EQ(Pc::LitOctet({0xA000, 0x0000}), 0x00);
  // The last bank a position can name ends at 4 GiB: a view there must not wrap to the start.
  Appel(0x4F05, 0x0000, 0, 0xFFFF);
  EXPECT_EQ(Pc::Acces({0xA000, 0xFFF0}, 0x10), nullptr);
  EXPECT_EQ(Pc::Acces({0xA000, 0x0000}, 0x10000), nullptr);
  EXPECT_EQ(Pc::LitOctet({0xA000, 0xFFFF}), 0xFF);
}

TEST(VesaAdaptateur, ModeChange) {
  AllumeVesa("");
  Pc::Video::Memoire()[100] = 0x42;
  EXPECT_EQ(Appel(0x4F02, 0x8101).ax, 0x004F);  // bit 15: video memory kept
  EXPECT_EQ(Pc::Video::ModeActuel().Numero, 0x0101);
  EXPECT_EQ(Pc::Video::ModeActuel().Largeur, 640);
  EXPECT_EQ(Pc::Video::ModeActuel().BitsParPixel, 8);
  EXPECT_EQ(Pc::Video::Memoire()[100], 0x42);
  EXPECT_EQ(Appel(0x4F03).bx, 0x0101);
  EXPECT_EQ(Appel(0x4F02, 0x0112).ax, 0x004F);
  EXPECT_EQ(Pc::Video::Memoire()[100], 0x00);
  EXPECT_EQ(Pc::Video::ModeActuel().BitsParPixel, 24);
  // A screen of megabytes is mapped ahead in larger pages: what it held is still kept, and a
  // set that clears still clears all of it.
  Pc::Video::Memoire()[100] = 0x42;
  Pc::Video::Memoire()[1600000] = 0x43;
  EXPECT_EQ(Appel(0x4F02, 0x8118).ax, 0x004F);
  EXPECT_EQ(Pc::Video::Memoire()[100], 0x42);
  EXPECT_EQ(Pc::Video::Memoire()[1600000], 0x43);
  EXPECT_EQ(Appel(0x4F02, 0x0118).ax, 0x004F);
  EXPECT_EQ(Pc::Video::Memoire()[100], 0x00);
  EXPECT_EQ(Pc::Video::Memoire()[1600000], 0x00);
  EXPECT_EQ(Appel(0x4F02, 0x0112).ax, 0x004F);
  EXPECT_EQ(Appel(0x4F02, 0x4101).ax, 0x014F);  // no linear frame buffer
  EXPECT_EQ(Appel(0x4F02, 0x0102).ax, 0x014F);
  EXPECT_EQ(Pc::Video::ModeActuel().Numero, 0x0112);
  EXPECT_EQ(Appel(0x4F02, 0x0013).ax, 0x004F);
  EXPECT_EQ(Pc::Video::ModeActuel().Numero, 0x13);
  Pc::Video::Memoire()[100] = 0x42;
  EXPECT_EQ(Appel(0x4F02, 0x8013).ax, 0x004F);  // bit 15 keeps the memory of the VGA mode too
  EXPECT_EQ(Pc::Video::Memoire()[100], 0x42);
  EXPECT_EQ(Appel(0x4F02, 0x0003).ax, 0x004F);
  EXPECT_EQ(Pc::Video::ModeActuel().Numero, 0x03);
}

}  // namespace
