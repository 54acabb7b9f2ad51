// Hexa: the short hexadecimal notation of bytes and words, over the values that matter.
#include <gtest/gtest.h>

#include "diag/hexa.h"

namespace {

TEST(Hexa, DigitsAreUpperCase) { EXPECT_STREQ(Hexa::ChiffresHexa, "0123456789ABCDEF"); }

TEST(Hexa, BytesAreTwoDigits) {
  const struct {
    uint8_t valeur;
    const char* texte;
  } cas[] = {{0x00, "0h"},  {0x05, "5h"},  {0x0A, "0Ah"},  {0x0F, "0Fh"},  {0x10, "10h"},
             {0x4F, "4Fh"}, {0x9C, "9Ch"}, {0xA0, "0A0h"}, {0xC3, "0C3h"}, {0xFF, "0FFh"}};
  for (const auto& c : cas) EXPECT_EQ(Hexa::HexaOctet(c.valeur).Vue(), c.texte) << int(c.valeur);
}

TEST(Hexa, WordsAreFourDigits) {
  const struct {
    uint16_t valeur;
    const char* texte;
  } cas[] = {{0x0000, "0h"},    {0x0003, "3h"},     {0x000A, "0Ah"},    {0x0013, "13h"},
             {0x00A0, "0A0h"},  {0x0100, "100h"},   {0x0A00, "0A00h"},  {0x1000, "1000h"},
             {0x4F02, "4F02h"}, {0xC000, "0C000h"}, {0xFFFF, "0FFFFh"}, {0x0101, "101h"}};
  for (const auto& c : cas) EXPECT_EQ(Hexa::HexaMot(c.valeur).Vue(), c.texte) << c.valeur;
}

}  // namespace
