// Code page 437 bytes turned into UTF-8 for the host's terminal.
#include <gtest/gtest.h>

#include <string>

#include "platform/programme/cp437.h"

namespace {

struct Cas {
  std::string Octets;
  bool Controles;
  std::string Attendu;
};

TEST(Cp437EnUtf8, ConvertsEveryKindOfByte) {
  const Cas cas[] = {
      {"Dur\x82"
       "e : 1.23s",
       false, "Durée : 1.23s"},
      {"\x85\x8A\x88\x87", false, "àèêç"},
      {"\xC0\xC4\xDB", false, "└─█"},          // line graphics
      {"\x01\x7F", false, "☺⌂"},               // the VGA's glyphs for control codes
      {std::string("a\0b", 3), false, "a b"},  // 00h shows blank
      {"\xFF", false, "\xC2\xA0"},
      {"\xE0\xE1", false, "αß"},
      {"L1\r\nL2\t!", true, "L1\r\nL2\t!"},  // terminal output keeps its controls
      {"L1\r\n", false, "L1♪◙"},
      {"\x82\r\n", true, "é\r\n"},
      {"", true, ""},
  };
  for (const auto& c : cas) EXPECT_EQ(c.Attendu, Pc::Cp437::EnUtf8(c.Octets, c.Controles)) << c.Attendu;
}

TEST(Cp437EnUtf8, EveryByteRoundTripsThroughTheTable) {
  for (int b = 1; b < 256; ++b) {
    const std::string u = Pc::Cp437::EnUtf8(std::string(1, char(b)), false);
    // Decode the UTF-8 back and find the byte again.
    char32_t c = 0;
    const auto o = static_cast<unsigned char>(u[0]);
    if (o < 0x80)
      c = o;
    else if ((o & 0xE0) == 0xC0)
      c = char32_t((o & 0x1F) << 6 | (u[1] & 0x3F));
    else
      c = char32_t((o & 0x0F) << 12 | (u[1] & 0x3F) << 6 | (u[2] & 0x3F));
    EXPECT_EQ(Pc::Cp437::VersUnicode[b], c) << b;
  }
}

}  // namespace
