// The headless front end (no monitor, no keyboard) and the front end in use.
#include "platform/frontal.h"

#include <chrono>
#include <thread>

namespace Pc {
namespace {

class FrontalAucun final : public Frontal {
 public:
  void Anime() override {}
  std::optional<Touche> AttendTouche() override { return std::nullopt; }
  void Attend(uint64_t microsecondes) override {
    std::this_thread::sleep_for(std::chrono::microseconds(microsecondes));
  }
  void Termine(uint8_t) override {}
};

std::unique_ptr<Frontal> actuel = std::make_unique<FrontalAucun>();

}  // namespace

Frontal& FrontalActuel() { return *actuel; }
void InstalleFrontal(std::unique_ptr<Frontal> frontal) {
  actuel = frontal ? std::move(frontal) : std::make_unique<FrontalAucun>();
}
std::unique_ptr<Frontal> CreeFrontalAucun() { return std::make_unique<FrontalAucun>(); }

#ifndef FONDU_AVEC_FENETRE
std::unique_ptr<Frontal> CreeFrontalFenetre(const Reglages&) { return nullptr; }
bool FenetrePossible() { return false; }
#endif

}  // namespace Pc
