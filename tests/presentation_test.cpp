// What the window and the page share: their frame clock on the host's time, the rule that
// tells a stall of the host's, and the BIOS's 16-key buffer.
#include <gtest/gtest.h>

#include "platform/frontaux/presentation.h"

namespace {

using Pc::Presentation::Instant;
using std::chrono::milliseconds;

// The frames count from the opening, wherever the host's clock had its origin: a frame shown
// late skips those it missed, and one the paced machine handed holds the front end's own back
// by a frame.
TEST(Presentation, FramesCountFromTheOpeningAndSkipThoseMissed) {
  for (const Instant ouverture : {Instant(0), Instant(123456789012345), Instant(-7)}) {
    SCOPED_TRACE(ouverture.count());
    Pc::Presentation::HorlogeTrames horloge(ouverture);
    EXPECT_TRUE(horloge.Due(ouverture));
    horloge.NoteImage(ouverture + milliseconds(5));
    EXPECT_EQ(horloge.Prochaine(), ouverture + Instant(14285715));  // 1/70 s, rounded up
    EXPECT_FALSE(horloge.Due(ouverture + Instant(14285714)));
    EXPECT_TRUE(horloge.Due(ouverture + Instant(14285715)));
    // Shown at 100.001 ms, in frame 7 (which starts at 100 ms): frames 1 to 6 are not shown late.
    horloge.NoteImage(ouverture + Instant(100001000));
    EXPECT_EQ(horloge.Prochaine(), ouverture + Instant(114285715));
    horloge.NoteRetourVertical(ouverture + Instant(100001000));
    EXPECT_EQ(horloge.Prochaine(), ouverture + Instant(128571429));
  }
}

TEST(Presentation, TheKeyBufferHoldsSixteenKeysInOrder) {
  Pc::Presentation::FileTouches file;
  for (uint8_t i = 0; i < 20; ++i) EXPECT_EQ(file.Ajoute(Pc::Touche{i, i}), i < 16) << int(i);
  file.Derniere().Caractere = 'z';
  for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(file.Retire(), (Pc::Touche{i, uint8_t(i == 15 ? 'z' : i)}));
  EXPECT_TRUE(file.Vide());
  EXPECT_TRUE(file.Ajoute(Pc::Touche{1, 1}));
  file.Efface();
  EXPECT_TRUE(file.Vide());
}

// A wake-up 100 ms late or later is a stall, left out of the machine's clock in full; one
// sooner is the host's ordinary lateness and stays on it. A process continued after a stop
// counts its gap from its last sign of life (a frame or a wake-up), less the frame it would
// have taken anyway.
TEST(Presentation, StallsOfAHundredMillisecondsOrMoreAreLeftOut) {
  using Pc::Presentation::Arrets;
  struct Cas {
    const char* quoi;
    bool reprise;   // continued after a stop, rather than woken late
    Instant ecart;  // past the wake-up asked for, or since the last sign of life
    Instant oublie;
  };
  const Instant trame(14285714);
  const Cas cas[] = {
      {"on time", false, Instant(0), Instant(0)},
      {"late, not stalled", false, milliseconds(100) - Instant(1), Instant(0)},
      {"stalled exactly", false, milliseconds(100), milliseconds(100)},
      {"stalled long", false, milliseconds(3000), milliseconds(3000)},
      {"continued within a frame", true, trame, Instant(0)},
      {"continued short of a stall", true, trame + milliseconds(100) - Instant(1), Instant(0)},
      {"continued after a stall", true, trame + milliseconds(3000), milliseconds(3000)},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    const Instant ouverture(5000000000);
    Arrets arrets(ouverture);
    // A first stall already left out: each returns its own, and the sum grows by it.
    ASSERT_EQ(arrets.Reveil(ouverture, ouverture + milliseconds(200)), milliseconds(200));
    const Instant vie = ouverture + milliseconds(200);
    const Instant t = vie + c.ecart;
    EXPECT_EQ(c.reprise ? arrets.Reprise(t) : arrets.Reveil(vie, t), c.oublie);
    EXPECT_EQ(arrets.Oublies(), milliseconds(200) + c.oublie);
  }
  // A frame is a sign of life too: the gap of a continued process counts from it.
  Arrets arrets(Instant(0));
  arrets.Vie(milliseconds(1000));
  EXPECT_EQ(arrets.Reprise(milliseconds(1050)), Instant(0));
  EXPECT_EQ(arrets.Reprise(milliseconds(1050) + trame + milliseconds(150)), milliseconds(150));
}

}  // namespace
