// Pcx: shows a PCX picture (version 5, run-length encoded, 8 or 24 bits a pixel) on the Vesa2
// screen, at a position or centred.
#include "image/pcx.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "diag/erreurs.h"
#include "image/fichiers.h"
#include "image/pcx_noyaux.h"
#include "image/tampon.h"
#include "platform/programme/dos.h"
#include "platform/programme/pc.h"
#include "screen13/palette.h"
#include "vesa2/vesa2.h"

namespace Pcx {

// The header is read as one block straight into the record.
static_assert(std::endian::native == std::endian::little);

Entete EntetePcx;
uint8_t LigneImage[TailleLigneImage];

namespace {

constexpr uint32_t TaillePalette = 768;
// One row's samples as the stream holds them, plane line after plane line; a row fits the line
// buffer, so it fits this.
uint8_t Flux[TailleLigneImage];

// Where a picture goes and how its rows are read, as the header and the screen give them.
struct Geometrie {
  uint32_t Plans;     // 1 at 8 bits a pixel, 3 at 24
  uint32_t Largeur;   // W: the picture's width made even
  uint32_t Longueur;  // samples of one plane line in the stream
  uint32_t Gardes;    // samples of a plane line that make pixels; the pixels past them are 0
  uint32_t Utiles;    // samples of a plane line the writer reads: the rest is only counted
  uint16_t Colonne;   // the top-left pixel's place on the screen
  uint16_t Ligne;
  uint32_t Visibles;  // pixels of a row on the screen
  uint32_t Rangees;   // rows on the screen; decoding stops after the last
};

// What is left of a run the last stretch of samples stopped inside, and its value: the next
// stretch of the same row starts with it. A run that passes the row's end ends the row.
uint32_t resteRun = 0;
uint8_t valeurRun = 0;

// The next total samples of the row, stored from sortie on when Stocke, otherwise only counted
// (the stream must still be read past the columns nobody sees). The tokens are taken from the
// bytes the reader holds, as LitOctet would hand them out one by one; past the data end every
// byte is 0, a sample 0.
template <bool Stocke>
void DecodeFlux(uint8_t* sortie, uint32_t total) {
  uint32_t n = std::min(resteRun, total);
  if constexpr (Stocke) std::memset(sortie, valeurRun, n);
  resteRun -= n;
  while (n < total) {
    uint32_t tenus = 0;
    const uint8_t* const debut = Tampon::Tenus(tenus);
    if (tenus == 0) {
      if constexpr (Stocke) std::memset(sortie + n, 0, total - n);
      return;
    }
    const uint8_t* q = debut;
    const uint8_t* const fin = debut + tenus;
    while (n < total && q != fin) {
      const uint8_t b = *q;
      if (fin - q >= 10 && total - n >= 72) {
        // Away from the ends of the bytes held and of the stretch, eight bytes at a time: up to
        // eight literals (a byte is a run's count when its two top bits are set), then the run
        // that stopped them, stored eight copies at a time. Bytes stored past the samples
        // decoded so far are overwritten by the next ones.
        if (b < 0xC0) {
          uint64_t huit;
          std::memcpy(&huit, q, 8);
          if constexpr (Stocke) std::memcpy(sortie + n, &huit, 8);
          const uint64_t comptes = huit & (huit << 1) & 0x8080808080808080ull;
          if (comptes == 0) {
            q += 8;
            n += 8;
            continue;
          }
          const uint32_t litteraux = uint32_t(std::countr_zero(comptes)) / 8;
          q += litteraux;
          n += litteraux;
        }
        const uint32_t compte = q[0] & 0x3Fu;
        if constexpr (Stocke) {
          const uint64_t copies = q[1] * 0x0101010101010101ull;
          std::memcpy(sortie + n, &copies, 8);
          for (uint32_t j = 8; j < compte; j += 8) std::memcpy(sortie + n + j, &copies, 8);
        }
        n += compte;
        q += 2;
        continue;
      }
      if (b < 0xC0) {
        if constexpr (Stocke) sortie[n] = b;
        ++n;
        ++q;
        continue;
      }
      if (fin - q < 2) break;  // the run's value comes with the next fill
      const uint32_t compte = std::min<uint32_t>(b & 0x3Fu, total - n);
      if constexpr (Stocke) std::memset(sortie + n, q[1], compte);
      resteRun = (b & 0x3Fu) - compte;
      valeurRun = q[1];
      n += compte;
      q += 2;
    }
    const bool coupe = n < total && q != fin;  // a run's count is the last byte held
    if (q != debut) Tampon::Avance(uint32_t(q - debut));
    if (coupe) {
      const uint8_t b = Tampon::LitOctet();  // the refill it makes brings the value
      const uint32_t compte = std::min<uint32_t>(b & 0x3Fu, total - n);
      valeurRun = Tampon::LitOctet();
      if constexpr (Stocke) std::memset(sortie + n, valeurRun, compte);
      resteRun = (b & 0x3Fu) - compte;
      n += compte;
    }
  }
}

// Reads the open picture's header: the depth it gives, 8 or 24; anything else ends the
// run with its diagnosis.
uint8_t LitEntete(const ChaineCourte& contexte) {
  Pc::Dos::LitBloc(Tampon::FichierTampon, &EntetePcx, sizeof EntetePcx);
  const uint8_t profondeur = static_cast<uint8_t>(EntetePcx.BitsPerPixel * EntetePcx.NPlanes);
  if (EntetePcx.Manufacturer != 0x0A)
    Erreurs::ErreurFatale(contexte, "Cette image n'est pas au format Zsoft Paintbrush (.pcx)");
  if (EntetePcx.Version != 5)
    Erreurs::ErreurFatale(contexte, "Version de l'image non supportée (demandée : 3.0)"_cp437);
  if (EntetePcx.Encoding != 1) Erreurs::ErreurFatale(contexte, "Compression inconnu");
  if (profondeur != 8 && profondeur != 24)
    Erreurs::ErreurFatale(contexte, "Seules les images en 8 et 24 bits/pixel sont supportées"_cp437);
  return profondeur;
}

// The picture's size and plane lines from the header, its place from (x, y) and the screen.
Geometrie CalculeGeometrie(int16_t x, int16_t y, uint8_t profondeur, const ChaineCourte& contexte) {
  Geometrie g{};
  // The picture spans Xmin..Xmax and Ymin..Ymax; a header whose minimum passes its maximum is
  // taken to start at 0. The row width W is the picture's width made even.
  const uint32_t largeurImage =
      EntetePcx.Xmin <= EntetePcx.Xmax ? uint32_t(EntetePcx.Xmax) - EntetePcx.Xmin + 1 : uint32_t(EntetePcx.Xmax) + 1;
  const uint32_t rangees =
      EntetePcx.Ymin <= EntetePcx.Ymax ? uint32_t(EntetePcx.Ymax) - EntetePcx.Ymin + 1 : uint32_t(EntetePcx.Ymax) + 1;
  const uint32_t derniere = rangees - 1;  // the last row's offset, and the vertical centring term
  g.Largeur = (largeurImage + 1) & ~1u;
  // A row must fit the line buffer whole, both as the decoder fills it and as the writer reads
  // it (three bytes a pixel in a direct-colour mode, whatever the picture's depth); this also
  // keeps the width within 16 bits.
  const bool ecranIndexe = Vesa2::ModeInfoBlock.BitsPerPixel == 8;
  const uint32_t octetsParPixel = profondeur == 8 && ecranIndexe ? 1 : 3;
  if (g.Largeur * octetsParPixel > TailleLigneImage)
    Erreurs::ErreurFatale(contexte, "Image trop large (29184 octets par ligne au plus)");
  const auto w = static_cast<uint16_t>(g.Largeur);
  // Writers pad plane lines to an even or a 4-byte length, or leave an odd width unpadded, and
  // say so in BytesPerLine: plane lines are read at that length whenever it holds the picture
  // and a row of it, with a last run's surplus, would fit the line buffer; otherwise they are
  // taken to hold W samples. Pixels past a short line are 0.
  g.Plans = profondeur == 8 ? 1 : 3;
  const uint32_t bytesPerLine = EntetePcx.BytesPerLine;
  g.Longueur =
      bytesPerLine >= largeurImage && g.Plans * (bytesPerLine + 62) <= TailleLigneImage ? bytesPerLine : g.Largeur;
  g.Gardes = std::min(g.Longueur, g.Largeur);

  // Centring: half the unsigned difference; a picture larger than the screen starts at 0.
  g.Colonne = static_cast<uint16_t>(x);
  g.Ligne = static_cast<uint16_t>(y);
  const uint16_t xResolution = Vesa2::ModeInfoBlock.XResolution;
  const uint16_t yResolution = Vesa2::ModeInfoBlock.YResolution;
  if (x < 0) g.Colonne = w > xResolution ? 0 : static_cast<uint16_t>((xResolution - w) / 2);
  if (y < 0) g.Ligne = derniere > yResolution ? 0 : static_cast<uint16_t>((yResolution - derniere) / 2);
  if (uint32_t(g.Ligne) + derniere > 0xFFFF)
    Erreurs::ErreurFatale(contexte, "Image trop haute (dernière ligne au-delà de 65535)"_cp437);

  // Only the part on the screen is drawn: the writer expects positions on it, and a row past
  // its right edge or its last row would move the window into banks the screen does not use.
  g.Visibles = g.Colonne < xResolution ? std::min<uint32_t>(g.Largeur, xResolution - g.Colonne) : 0;
  g.Rangees = g.Visibles != 0 && g.Ligne < yResolution ? std::min<uint32_t>(rangees, yResolution - g.Ligne) : 0;
  // The writer reads octetsParPixel bytes a pixel from the line buffer: at 8 bits a pixel those
  // are samples of the one plane line, at 24 one sample of each plane.
  g.Utiles = g.Plans == 1 ? octetsParPixel * g.Visibles : g.Visibles;
  return g;
}

// One row: every plane line read from the stream, the samples the writer reads stored, the
// rest only counted; then the row made into pixels in the line buffer.
void DecodeRangee(const Geometrie& g, bool vectoriel) {
  const uint32_t stockes = std::min(g.Gardes, g.Utiles);
  resteRun = 0;
  // Sample i of plane p lands at byte i at depth 8, and at byte 3i + 2 - p of the blue-green-red
  // pixels at depth 24.
  if (g.Plans == 1) {
    DecodeFlux<true>(LigneImage, stockes);
    DecodeFlux<false>(nullptr, g.Longueur - stockes);
  } else {
    for (uint32_t p = 0; p < 3; ++p) {
      DecodeFlux<true>(Flux + p * g.Longueur, stockes);
      DecodeFlux<false>(nullptr, g.Longueur - stockes);
    }
    const uint8_t* __restrict rouge = Flux;
    const uint8_t* __restrict vert = Flux + g.Longueur;
    const uint8_t* __restrict bleu = Flux + 2 * g.Longueur;
    const uint32_t faits = vectoriel ? EntrelaceSsse3(rouge, vert, bleu, stockes, LigneImage) : 0;
    uint8_t* __restrict pixel = LigneImage + 3 * faits;
    for (uint32_t i = faits; i < stockes; ++i, pixel += 3) {
      pixel[0] = bleu[i];
      pixel[1] = vert[i];
      pixel[2] = rouge[i];
    }
  }
  const uint32_t zeros = std::min(g.Largeur, g.Utiles);
  if (stockes < zeros) std::memset(LigneImage + g.Plans * stockes, 0, g.Plans * (zeros - stockes));
}

// The decoder works in RAM, which the machine does not charge: what it stood for on the period PC
// is reported row by row. The period's decoder took each stream byte through its buffered reader
// (a near call, the buffer's index checked and stepped, the byte classified as a literal or a
// run's count, or taken as a run's value) and stored each sample (a literal's store, or a step of
// a run's REP STOSB), so a run's token costs its two bytes and its samples. The clocks are
// reasoned from the processors' timing tables in docs/FIDELITY.md.
constexpr Pc::Cycles CyclesOctet{.Sur386 = 89, .Sur486 = 38};
constexpr Pc::Cycles CyclesEchantillon{.Sur386 = 5, .Sur486 = 4};

// Stream bytes taken so far: the file's position less the bytes the reader still holds.
uint32_t OctetsPris() {
  uint32_t tenus = 0;
  Tampon::Tenus(tenus);
  return uint32_t(Pc::Dos::Position(Tampon::FichierTampon)) - tenus;
}

// Reports a decoded row of so many samples, given the stream bytes taken before it; gives the
// bytes taken after it.
uint32_t CompteRangee(uint32_t avant, uint32_t echantillons) {
  const uint32_t apres = OctetsPris();
  const uint32_t octets = apres - avant;
  Pc::Calcule({.Sur386 = octets * CyclesOctet.Sur386 + echantillons * CyclesEchantillon.Sur386,
               .Sur486 = octets * CyclesOctet.Sur486 + echantillons * CyclesEchantillon.Sur486});
  return apres;
}

// Where the 768 palette bytes start: 768 before the end. DOS sizes and positions are 32-bit
// values and the sum wraps as it did there, for a file of 2 GiB or more as for any other.
int32_t PlacePalette() {
  return static_cast<int32_t>(static_cast<uint32_t>(Pc::Dos::Taille(Tampon::FichierTampon)) - TaillePalette);
}

// The rows on the screen, each decoded and written; decoding stops after the last. The period
// decoder stored every sample of a row, the ones past the screen too: each row is charged so.
void AfficheRangees(const Geometrie& g) {
  const bool vectoriel = g.Plans == 3 && Processeur::AvecSsse3();
  uint32_t pris = OctetsPris();
  for (uint32_t k = 0; k < g.Rangees; ++k) {
    DecodeRangee(g, vectoriel);
    pris = CompteRangee(pris, g.Plans * g.Longueur);
    Vesa2::EcritBlocVesa(g.Colonne, static_cast<uint16_t>(g.Ligne + k), static_cast<uint16_t>(g.Visibles), LigneImage);
  }
}

// The rows were drawn with the DAC's previous colours; an 8-bit picture's own come now, from
// the file's last 768 bytes, its 8-bit values cut to the DAC's 6 bits.
void EcritPaletteImage() {
  Pc::Dos::Positionne(Tampon::FichierTampon, PlacePalette());
  Pc::Dos::LitBloc(Tampon::FichierTampon, LigneImage, TaillePalette);
  for (uint32_t i = 0; i < TaillePalette; ++i) LigneImage[i] = static_cast<uint8_t>(LigneImage[i] >> 2);
  Palette::EcritPalette(LigneImage, 0, 256);
}

}  // namespace

void Demarre() {}

void AffichePcx(int16_t x, int16_t y, ChaineCourte nom) {
  ChaineCourte local = nom;
  const uint8_t code = Fichiers::OuvreFichier(Tampon::FichierTampon, 0, local, "pcx");
  Fichiers::VerifieOuverture(code, "l'affichage d'une image PCX", local);
  const ChaineCourte contexte = ChaineCourte("l'affichage de l'image PCX '") + local.Vue() + "'";

  const uint8_t profondeur = LitEntete(contexte);
  const Geometrie geometrie = CalculeGeometrie(x, y, profondeur, contexte);
  const int32_t finDonnees = profondeur == 8 ? PlacePalette() : -1;
  Tampon::OuvreTampon(finDonnees);
  AfficheRangees(geometrie);
  if (profondeur == 8) EcritPaletteImage();
  Pc::Dos::Ferme(Tampon::FichierTampon);
  Tampon::FermeTampon();
}

}  // namespace Pcx
