// The headless front end: no monitor, no keyboard; a real wait sleeps.
#include <chrono>
#include <thread>

#include "platform/frontaux/frontaux.h"

namespace Pc {
namespace {

class FrontalAucun final : public Frontal {
 public:
  void Anime() override {}
  void DebutAttenteTouche() override {}
  std::optional<Touche> AttendTouche() override { return std::nullopt; }
  void Attend(uint64_t microsecondes) override {
    std::this_thread::sleep_for(std::chrono::microseconds(microsecondes));
  }
  void RetourVertical(uint64_t) override {}
  void Termine(uint8_t) override {}
};

}  // namespace

std::unique_ptr<Frontal> CreeFrontalAucun() { return std::make_unique<FrontalAucun>(); }

}  // namespace Pc
