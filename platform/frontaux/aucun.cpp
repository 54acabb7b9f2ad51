// The headless front end: no monitor, no keyboard; a real wait sleeps.
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/frontaux/frontaux.h"
#include "platform/frontaux/signaux.h"

namespace Pc {
namespace {

class FrontalAucun final : public Frontal {
 public:
  void Anime() override {}
  void DebutAttenteTouche() override {}
  std::optional<Touche> AttendTouche() override { return std::nullopt; }
  // In slices, so that a signal ends the run within one, as the window's event pump ends it.
  void Attend(uint64_t microsecondes) override {
    using Montre = std::chrono::steady_clock;
    const auto fin = Montre::now() + std::chrono::microseconds(microsecondes);
    for (auto t = Montre::now(); t < fin; t = Montre::now()) {
      Signaux::Verifie();
      std::this_thread::sleep_until(std::min(fin, t + std::chrono::milliseconds(50)));
    }
  }
  void RetourVertical(uint64_t) override {}
  void Termine(uint8_t) override {}
};

}  // namespace

std::unique_ptr<Frontal> CreeFrontalAucun() { return std::make_unique<FrontalAucun>(); }

}  // namespace Pc
