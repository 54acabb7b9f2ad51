// What the window and the page share: their frame clock on the host's time, and the BIOS's
// 16-key buffer.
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

}  // namespace
