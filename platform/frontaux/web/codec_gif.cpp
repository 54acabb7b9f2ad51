// The page's GIF encoder (codecs/gif_lib.h): the file's blocks as the GIF89a format lays them
// out, and LZW with variable-length codes, a clear code when the 4096 codes are used up.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <gif_lib.h>

namespace {

// The encoder's state behind GifFileType::Private.
struct Encodeur {
  OutputFunc sortie = nullptr;
  bool gif89 = false, ecranEcrit = false;
  // The image under way: pixels still expected, and its LZW state.
  long reste = 0;
  int tailleCode = 0, largeurCode = 0, prochainCode = 0;
  int prefixe = -1;
  uint32_t bits = 0;
  int nbBits = 0;
  std::vector<GifByteType> bloc;  // a data sub-block being filled (up to 255 bytes)
  // The string table: (prefix << 8 | pixel) + 1 to code, open addressing; a generation number
  // per slot empties it at each clear code without a pass over it.
  static constexpr int Taille = 1 << 13;
  uint32_t cles[Taille] = {};
  uint16_t codes[Taille] = {};
  uint32_t generations[Taille] = {};
  uint32_t generation = 1;
  bool echec = false;
};

Encodeur* De(GifFileType* g) { return static_cast<Encodeur*>(g->Private); }

bool Ecrit(GifFileType* g, const GifByteType* octets, int n) {
  Encodeur* e = De(g);
  if (e->echec || e->sortie(g, octets, n) != n) {
    e->echec = true;
    g->Error = E_GIF_ERR_WRITE_FAILED;
    return false;
  }
  return true;
}
bool EcritOctet(GifFileType* g, int octet) {
  const GifByteType b = GifByteType(octet);
  return Ecrit(g, &b, 1);
}
bool EcritMot(GifFileType* g, int mot) {
  const GifByteType b[2] = {GifByteType(mot & 0xFF), GifByteType((mot >> 8) & 0xFF)};
  return Ecrit(g, b, 2);
}
// A colour table of 2^BitsPerPixel entries.
bool EcritTable(GifFileType* g, const ColorMapObject* carte) {
  for (int i = 0; i < (1 << carte->BitsPerPixel); ++i) {
    const GifColorType c = i < carte->ColorCount ? carte->Colors[i] : GifColorType{0, 0, 0};
    const GifByteType rvb[3] = {c.Red, c.Green, c.Blue};
    if (!Ecrit(g, rvb, 3)) return false;
  }
  return true;
}

ColorMapObject* Copie(const ColorMapObject* carte) {
  return carte ? GifMakeMapObject(carte->ColorCount, carte->Colors) : nullptr;
}

// The LZW codes, least significant bit first, in sub-blocks of 255 bytes.
void VideBloc(GifFileType* g) {
  Encodeur* e = De(g);
  if (e->bloc.empty()) return;
  if (EcritOctet(g, int(e->bloc.size()))) Ecrit(g, e->bloc.data(), int(e->bloc.size()));
  e->bloc.clear();
}
void EmetCode(GifFileType* g, int code) {
  Encodeur* e = De(g);
  e->bits |= uint32_t(code) << e->nbBits;
  e->nbBits += e->largeurCode;
  while (e->nbBits >= 8) {
    e->bloc.push_back(GifByteType(e->bits & 0xFF));
    e->bits >>= 8;
    e->nbBits -= 8;
    if (e->bloc.size() == 255) VideBloc(g);
  }
}
// The clear code, at the width the decoder reads it at, and a fresh string table.
void Efface(GifFileType* g) {
  Encodeur* e = De(g);
  EmetCode(g, 1 << e->tailleCode);
  e->largeurCode = e->tailleCode + 1;
  e->prochainCode = (1 << e->tailleCode) + 2;
  ++e->generation;
}

void Compresse(GifFileType* g, GifPixelType pixel) {
  Encodeur* e = De(g);
  const int p = pixel & ((1 << e->tailleCode) - 1);
  if (e->prefixe < 0) {
    e->prefixe = p;
    return;
  }
  const uint32_t cle = (uint32_t(e->prefixe) << 8 | uint32_t(p)) + 1;
  uint32_t i = (cle * 2654435761u) >> (32 - 13);
  while (e->generations[i] == e->generation) {
    if (e->cles[i] == cle) {
      e->prefixe = e->codes[i];
      return;
    }
    i = (i + 1) & (Encodeur::Taille - 1);
  }
  EmetCode(g, e->prefixe);
  if (e->prochainCode < 4096) {
    // The decoder, a code behind, widens its codes once it fills a width: so does this, as the
    // code it is about to give out needs the next width.
    if (e->prochainCode == (1 << e->largeurCode)) ++e->largeurCode;
    e->generations[i] = e->generation;
    e->cles[i] = cle;
    e->codes[i] = uint16_t(e->prochainCode++);
  } else {
    Efface(g);
  }
  e->prefixe = p;
}

// The image's last pixel came: the last string, the end code, the last bits and blocks.
void TermineImage(GifFileType* g) {
  Encodeur* e = De(g);
  if (e->prefixe >= 0) EmetCode(g, e->prefixe);
  // The decoder adds a string for that last code and may widen its codes before the end code.
  if (e->prefixe >= 0 && e->prochainCode == (1 << e->largeurCode) && e->largeurCode < 12) ++e->largeurCode;
  EmetCode(g, (1 << e->tailleCode) + 1);
  if (e->nbBits > 0) {
    e->bloc.push_back(GifByteType(e->bits & 0xFF));
    e->bits = 0;
    e->nbBits = 0;
  }
  VideBloc(g);
  EcritOctet(g, 0);
  e->prefixe = -1;
}

}  // namespace

GifFileType* EGifOpen(void* userPtr, OutputFunc writeFunc, int* Error) {
  auto* g = new (std::nothrow) GifFileType{};
  auto* e = new (std::nothrow) Encodeur;
  if (!g || !e || !writeFunc) {
    delete g;
    delete e;
    if (Error) *Error = writeFunc ? E_GIF_ERR_NOT_ENOUGH_MEM : E_GIF_ERR_NOT_WRITEABLE;
    return nullptr;
  }
  e->sortie = writeFunc;
  g->UserData = userPtr;
  g->Private = e;
  if (Error) *Error = E_GIF_SUCCEEDED;
  return g;
}

void EGifSetGifVersion(GifFileType* GifFile, bool gif89) { De(GifFile)->gif89 = gif89; }

int EGifPutScreenDesc(GifFileType* g, int GifWidth, int GifHeight, int GifColorRes, int GifBackGround,
                      const ColorMapObject* GifColorMap) {
  Encodeur* e = De(g);
  if (e->ecranEcrit) {
    g->Error = E_GIF_ERR_HAS_SCRN_DSCR;
    return GIF_ERROR;
  }
  e->ecranEcrit = true;
  g->SWidth = GifWidth;
  g->SHeight = GifHeight;
  g->SColorResolution = GifColorRes;
  g->SBackGroundColor = GifBackGround;
  g->SColorMap = Copie(GifColorMap);
  const char* version = e->gif89 ? "GIF89a" : "GIF87a";
  int champs = ((GifColorRes - 1) & 7) << 4;
  if (GifColorMap) champs |= 0x80 | (GifColorMap->SortFlag ? 0x08 : 0) | ((GifColorMap->BitsPerPixel - 1) & 7);
  const bool bon = Ecrit(g, reinterpret_cast<const GifByteType*>(version), 6) && EcritMot(g, GifWidth) &&
                   EcritMot(g, GifHeight) && EcritOctet(g, champs) && EcritOctet(g, GifBackGround) &&
                   EcritOctet(g, 0) && (!GifColorMap || EcritTable(g, GifColorMap));
  return bon ? GIF_OK : GIF_ERROR;
}

int EGifPutImageDesc(GifFileType* g, int GifLeft, int GifTop, int GifWidth, int GifHeight, bool GifInterlace,
                     const ColorMapObject* GifColorMap) {
  Encodeur* e = De(g);
  if (e->reste > 0) {
    g->Error = E_GIF_ERR_HAS_IMAG_DSCR;
    return GIF_ERROR;
  }
  const ColorMapObject* carte = GifColorMap ? GifColorMap : g->SColorMap;
  if (!carte) {
    g->Error = E_GIF_ERR_NO_COLOR_MAP;
    return GIF_ERROR;
  }
  GifFreeMapObject(g->Image.ColorMap);
  g->Image = {GifLeft, GifTop, GifWidth, GifHeight, GifInterlace, Copie(GifColorMap)};
  int champs = GifInterlace ? 0x40 : 0;
  if (GifColorMap) champs |= 0x80 | ((GifColorMap->BitsPerPixel - 1) & 7);
  e->tailleCode = std::max(2, carte->BitsPerPixel);
  if (!(EcritOctet(g, ',') && EcritMot(g, GifLeft) && EcritMot(g, GifTop) && EcritMot(g, GifWidth) &&
        EcritMot(g, GifHeight) && EcritOctet(g, champs) && (!GifColorMap || EcritTable(g, GifColorMap)) &&
        EcritOctet(g, e->tailleCode)))
    return GIF_ERROR;
  ++g->ImageCount;
  e->reste = long(GifWidth) * long(GifHeight);
  e->prefixe = -1;
  e->bits = 0;
  e->nbBits = 0;
  e->bloc.clear();
  e->largeurCode = e->tailleCode + 1;  // the clear code that opens the image has the first width
  Efface(g);
  if (e->reste == 0) TermineImage(g);
  return e->echec ? GIF_ERROR : GIF_OK;
}

int EGifPutLine(GifFileType* g, GifPixelType* GifLine, int GifLineLen) {
  Encodeur* e = De(g);
  if (GifLineLen <= 0) GifLineLen = g->Image.Width;
  if (long(GifLineLen) > e->reste) {
    g->Error = E_GIF_ERR_DATA_TOO_BIG;
    return GIF_ERROR;
  }
  for (int i = 0; i < GifLineLen; ++i) Compresse(g, GifLine[i]);
  e->reste -= GifLineLen;
  if (e->reste == 0) TermineImage(g);
  return e->echec ? GIF_ERROR : GIF_OK;
}

int EGifPutPixel(GifFileType* g, GifPixelType GifPixel) { return EGifPutLine(g, &GifPixel, 1); }

int EGifPutExtension(GifFileType* g, int GifExtCode, int GifExtLen, const void* GifExtension) {
  const bool bon = EcritOctet(g, '!') && EcritOctet(g, GifExtCode) && EcritOctet(g, GifExtLen) &&
                   Ecrit(g, static_cast<const GifByteType*>(GifExtension), GifExtLen) && EcritOctet(g, 0);
  return bon ? GIF_OK : GIF_ERROR;
}
int EGifPutExtensionLeader(GifFileType* g, int GifExtCode) {
  return EcritOctet(g, '!') && EcritOctet(g, GifExtCode) ? GIF_OK : GIF_ERROR;
}
int EGifPutExtensionBlock(GifFileType* g, int GifExtLen, const void* GifExtension) {
  return EcritOctet(g, GifExtLen) && Ecrit(g, static_cast<const GifByteType*>(GifExtension), GifExtLen) ? GIF_OK
                                                                                                        : GIF_ERROR;
}
int EGifPutExtensionTrailer(GifFileType* g) { return EcritOctet(g, 0) ? GIF_OK : GIF_ERROR; }

int EGifCloseFile(GifFileType* g, int* ErrorCode) {
  if (!g) return GIF_ERROR;
  const bool bon = EcritOctet(g, ';');
  if (ErrorCode) *ErrorCode = g->Error;
  GifFreeMapObject(g->SColorMap);
  GifFreeMapObject(g->Image.ColorMap);
  delete De(g);
  delete g;
  return bon ? GIF_OK : GIF_ERROR;
}

std::size_t EGifGCBToExtension(const GraphicsControlBlock* b, GifByteType* x) {
  x[0] = GifByteType(((b->DisposalMode & 7) << 2) | (b->UserInputFlag ? 2 : 0) |
                     (b->TransparentColor != NO_TRANSPARENT_COLOR ? 1 : 0));
  x[1] = GifByteType(b->DelayTime & 0xFF);
  x[2] = GifByteType((b->DelayTime >> 8) & 0xFF);
  x[3] = GifByteType(b->TransparentColor != NO_TRANSPARENT_COLOR ? b->TransparentColor : 0);
  return 4;
}

int GifBitSize(int n) {
  int i = 1;
  while (i < 8 && n > (1 << i)) ++i;
  return i;
}

ColorMapObject* GifMakeMapObject(int ColorCount, const GifColorType* ColorMap) {
  // A colour table holds a power of two entries.
  if (ColorCount <= 0 || ColorCount > 256 || (ColorCount & (ColorCount - 1)) != 0) return nullptr;
  auto* carte = new (std::nothrow) ColorMapObject{ColorCount, GifBitSize(ColorCount), false, nullptr};
  if (!carte) return nullptr;
  carte->Colors = new (std::nothrow) GifColorType[std::size_t(ColorCount)]();
  if (!carte->Colors) {
    delete carte;
    return nullptr;
  }
  if (ColorMap) std::copy(ColorMap, ColorMap + ColorCount, carte->Colors);
  return carte;
}

void GifFreeMapObject(ColorMapObject* Object) {
  if (!Object) return;
  delete[] Object->Colors;
  delete Object;
}

const char* GifErrorString(int ErrorCode) {
  switch (ErrorCode) {
    case E_GIF_ERR_WRITE_FAILED:
      return "Failed to write to given file";
    case E_GIF_ERR_HAS_SCRN_DSCR:
      return "Screen descriptor has already been set";
    case E_GIF_ERR_HAS_IMAG_DSCR:
      return "Image descriptor is still active";
    case E_GIF_ERR_NO_COLOR_MAP:
      return "Neither global nor local color map";
    case E_GIF_ERR_DATA_TOO_BIG:
      return "Number of pixels bigger than width * height";
    case E_GIF_ERR_NOT_ENOUGH_MEM:
      return "Failed to allocate required memory";
    case E_GIF_ERR_NOT_WRITEABLE:
      return "Given file was not opened for write";
    default:
      return nullptr;
  }
}

int GifQuantizeBuffer(unsigned int Width, unsigned int Height, int* ColorMapSize, GifByteType* RedInput,
                      GifByteType* GreenInput, GifByteType* BlueInput, GifByteType* OutputBuffer,
                      GifColorType* OutputColorMap) {
  // Colours counted at 5 bits a channel; boxes of them split at the median of their longest
  // side until there are enough; each box's colour is the mean of its pixels.
  const std::size_t n = std::size_t(Width) * Height;
  std::vector<uint32_t> comptes(1 << 15, 0);
  const auto Case = [&](std::size_t i) {
    return (RedInput[i] >> 3) << 10 | (GreenInput[i] >> 3) << 5 | (BlueInput[i] >> 3);
  };
  for (std::size_t i = 0; i < n; ++i) ++comptes[std::size_t(Case(i))];
  std::vector<uint16_t> cases;
  for (uint32_t c = 0; c < comptes.size(); ++c)
    if (comptes[c]) cases.push_back(uint16_t(c));
  const auto Canal = [](uint16_t c, int k) { return (c >> (10 - 5 * k)) & 31; };
  struct Boite {
    std::size_t debut, fin;  // in cases
  };
  std::vector<Boite> boites{{0, cases.size()}};
  const int voulues = std::clamp(*ColorMapSize, 1, 256);
  while (int(boites.size()) < voulues) {
    // The box with the longest side that can be split.
    int meilleure = -1, cote = 0, canal = 0;
    for (int b = 0; b < int(boites.size()); ++b) {
      if (boites[std::size_t(b)].fin - boites[std::size_t(b)].debut < 2) continue;
      for (int k = 0; k < 3; ++k) {
        int bas = 31, haut = 0;
        for (std::size_t i = boites[std::size_t(b)].debut; i < boites[std::size_t(b)].fin; ++i) {
          bas = std::min(bas, Canal(cases[i], k));
          haut = std::max(haut, Canal(cases[i], k));
        }
        if (haut - bas > cote) cote = haut - bas, meilleure = b, canal = k;
      }
    }
    if (meilleure < 0) break;
    Boite& b = boites[std::size_t(meilleure)];
    std::sort(cases.begin() + long(b.debut), cases.begin() + long(b.fin),
              [&](uint16_t x, uint16_t y) { return Canal(x, canal) < Canal(y, canal); });
    uint64_t total = 0, moitie = 0;
    for (std::size_t i = b.debut; i < b.fin; ++i) total += comptes[cases[i]];
    std::size_t coupe = b.debut + 1;
    for (std::size_t i = b.debut; i + 1 < b.fin; ++i) {
      moitie += comptes[cases[i]];
      coupe = i + 1;
      if (2 * moitie >= total) break;
    }
    const Boite haute{coupe, b.fin};
    b.fin = coupe;
    boites.push_back(haute);
  }
  std::vector<uint8_t> indices(comptes.size(), 0);
  for (std::size_t b = 0; b < boites.size(); ++b)
    for (std::size_t i = boites[b].debut; i < boites[b].fin; ++i) indices[cases[i]] = uint8_t(b);
  // Each box's colour: the mean of its pixels' own values.
  std::vector<uint64_t> sommes(boites.size() * 4, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const uint8_t b = indices[std::size_t(Case(i))];
    OutputBuffer[i] = b;
    sommes[b * 4] += RedInput[i];
    sommes[b * 4 + 1] += GreenInput[i];
    sommes[b * 4 + 2] += BlueInput[i];
    ++sommes[b * 4 + 3];
  }
  for (std::size_t b = 0; b < boites.size(); ++b) {
    const uint64_t t = std::max<uint64_t>(sommes[b * 4 + 3], 1);
    OutputColorMap[b] = {GifByteType(sommes[b * 4] / t), GifByteType(sommes[b * 4 + 1] / t),
                         GifByteType(sommes[b * 4 + 2] / t)};
  }
  *ColorMapSize = int(boites.size());
  return GIF_OK;
}
