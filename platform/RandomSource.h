#pragma once
// Random numbers for names and sample data, replaceable so that tests choose the draws.
#include <memory>
#include <vector>

namespace platform {

class RandomSource {
public:
  virtual ~RandomSource() = default;
  // A number in [0, 1).
  virtual double Next() = 0;
  // A whole number in [0, bound); 0 for a bound below 1.
  int Bounded(int bound);

  static RandomSource& Current();
  // Installs a source; an empty pointer restores the default one. Returns the previous source.
  static std::shared_ptr<RandomSource> Install(std::shared_ptr<RandomSource> source);
};

// The default: a securely seeded generator.
class SystemRandomSource : public RandomSource {
public:
  double Next() override;
};

// Answers the given numbers in turn, from the start again after the last.
class SequenceRandomSource : public RandomSource {
public:
  explicit SequenceRandomSource(std::vector<double> draws) : draws_(std::move(draws)) {}
  double Next() override { return draws_.empty() ? 0 : draws_[next_++ % draws_.size()]; }

private:
  std::vector<double> draws_;
  std::size_t next_ = 0;
};

}  // namespace platform
