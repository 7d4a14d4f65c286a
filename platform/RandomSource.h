#pragma once
// The one source of random whole numbers, replaceable so that tests can force a draw (a
// folder name that is taken, say) and then let the next one through.
#include <memory>

namespace platform {

class RandomSource {
public:
  virtual ~RandomSource() = default;
  // A whole number from low to high, both included, uniformly drawn.
  virtual int InRange(int low, int high) = 0;

  static RandomSource& Current();
  // Installs a source; an empty pointer restores the default one. Returns the previous source.
  static std::shared_ptr<RandomSource> Install(std::shared_ptr<RandomSource> source);
};

// The default: the system's generator.
class SystemRandomSource : public RandomSource {
public:
  int InRange(int low, int high) override;
};

}  // namespace platform
