// Files written aside: a fresh temporary file beside the final name, renamed into place, so that
// a file appears whole or not at all; and the PNG encoder the captures and screenshots use.
#include "platform/frontaux/aparte.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <utility>

#include "platform/frontaux/destination.h"

namespace Pc {

namespace {

std::string TexteErreur(int erreur) { return std::strerror(erreur); }

// What libpng reports goes to the caller's one line, never to standard error.
struct ContextePng {
  std::FILE* Flux;
  std::string Raison;
};

[[noreturn]] void ErreurPng(png_structp png, png_const_charp message) {
  auto* c = static_cast<ContextePng*>(png_get_error_ptr(png));
  if (c->Raison.empty()) c->Raison = message;
  png_longjmp(png, 1);
}
void AvertissementPng(png_structp, png_const_charp) {}

void EcritPourPng(png_structp png, png_bytep octets, png_size_t n) {
  auto* c = static_cast<ContextePng*>(png_get_io_ptr(png));
  if (std::fwrite(octets, 1, n, c->Flux) != n) {
    c->Raison = TexteErreur(errno);
    png_error(png, "write error");
  }
}
void VidePourPng(png_structp png) {
  auto* c = static_cast<ContextePng*>(png_get_io_ptr(png));
  if (std::fflush(c->Flux) != 0) {
    c->Raison = TexteErreur(errno);
    png_error(png, "write error");
  }
}

// libpng reports errors by longjmp: nothing here owns anything the jump would skip.
bool EcritFichierPng(std::FILE* f, const Rendu::Image& image, std::string& raison) {
  ContextePng contexte{f, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &contexte, ErreurPng, AvertissementPng);
  if (!png) {
    raison = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    raison = contexte.Raison.empty() ? "out of memory" : contexte.Raison;
    return false;
  }
  png_set_write_fn(png, &contexte, EcritPourPng, VidePourPng);
  png_set_IHDR(png, info, png_uint_32(image.Largeur), png_uint_32(image.Hauteur), 8,
               image.Indexee ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  if (image.Indexee) {
    for (int i = 0; i < 256; ++i) palette[i] = {image.Palette[i][0], image.Palette[i][1], image.Palette[i][2]};
    png_set_PLTE(png, info, palette, 256);
  }
  // Screens are flat colour and repeated glyphs: unfiltered rows and a light deflate make the
  // 720x400 text screen in about a tenth of the default's time (adaptive filters, level 6), at a
  // few kilobytes. Filters (SUB, UP) and Z_RLE cost as much, and Z_RLE makes full screens
  // larger by three quarters. zlib slides its hash table as the window moves: at the default
  // size (memory level 8) that slide is a quarter of the duration screen's encode; at level 5
  // it costs little and full screens still find their matches (below 5 they take 40% longer).
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 2);
  png_set_compression_mem_level(png, 5);
  png_write_info(png, info);
  const size_t pas = size_t(image.Largeur) * (image.Indexee ? 1 : 3);
  for (int y = 0; y < image.Hauteur; ++y)
    png_write_row(png, image.Pixels.data() + size_t(y) * pas);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Aparte::Aparte(std::string chemin) : chemin_(std::move(chemin)) {
  if (const std::string pourquoi = Destination::Irremplacable(chemin_); !pourquoi.empty()) {
    Echec(pourquoi);
    return;
  }
  // O_EXCL with O_CREAT never opens what is already there, a symbolic link included, so a name
  // planted by someone else is left alone and another one drawn.
  for (int essai = 0; essai < 100; ++essai) {
    std::string nom = Destination::NomProvisoire(chemin_);
    const int fd = open(nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      Echec(TexteErreur(errno));
      return;
    }
    flux_ = fdopen(fd, "wb");
    if (!flux_) {
      Echec(TexteErreur(errno));
      close(fd);
      unlink(nom.c_str());
      return;
    }
    provisoire_ = std::move(nom);
    return;
  }
  Echec("no free temporary name");
}

Aparte::~Aparte() {
  if (flux_) std::fclose(flux_);
  if (!provisoire_.empty() && !publie_) unlink(provisoire_.c_str());
}

bool Aparte::Echec(std::string raison) {
  if (raison_.empty()) raison_ = std::move(raison);
  return false;
}

bool Aparte::EcritPng(const Rendu::Image& image) {
  if (!flux_) return false;
  const std::size_t attendus = std::size_t(image.Largeur > 0 ? image.Largeur : 0) *
                               std::size_t(image.Hauteur > 0 ? image.Hauteur : 0) * (image.Indexee ? 1 : 3);
  if (attendus == 0 || image.Pixels.size() != attendus) return Echec("the picture's pixels do not fill it");
  std::string raison;
  return EcritFichierPng(flux_, image, raison) || Echec(raison);
}

bool Aparte::EcritOctets(const void* octets, std::size_t n) {
  if (!flux_) return false;
  return std::fwrite(octets, 1, n, flux_) == n || Echec(TexteErreur(errno));
}

bool Aparte::Ferme() {
  if (!flux_) return false;
  // A full disk often shows only here, when the last buffered bytes go out.
  const bool bon = std::fclose(flux_) == 0;
  flux_ = nullptr;
  return bon || Echec(TexteErreur(errno));
}

bool Aparte::Publie(bool remplace) {
  if (!raison_.empty() || !Ferme()) return false;
  if (remplace) {
    // What took the final name during the run (a FIFO, a link, ...) stays as it is.
    if (const std::string pourquoi = Destination::Irremplacable(chemin_); !pourquoi.empty()) return Echec(pourquoi);
    if (std::rename(provisoire_.c_str(), chemin_.c_str()) != 0) return Echec(TexteErreur(errno));
  } else {
    // link never replaces: a name taken meanwhile by another writer stays theirs.
    if (link(provisoire_.c_str(), chemin_.c_str()) != 0) {
      existait_ = errno == EEXIST;
      return Echec(TexteErreur(errno));
    }
    unlink(provisoire_.c_str());
  }
  publie_ = true;
  return true;
}

void Aparte::Retire() {
  if (!publie_) return;
  unlink(chemin_.c_str());
  publie_ = false;
  provisoire_.clear();
}

}  // namespace Pc
