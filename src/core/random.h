// The program's random generator: Random(k) is uniform over 0..k-1. It is an
// object held by Program, seeded from the clock where the program reseeds and
// from a fixed value in tests, so that a shuffle can be replayed.
#pragma once
#include <cstdint>
#include <random>

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    void seedFromClock();
    // A seed from the clock, for whoever must keep it (a run's journal).
    static std::uint64_t clockSeed();
    // A seed drawn from this generator, for one that must start afresh.
    std::uint64_t nextSeed() { return engine_(); }
    // Uniform 0..k-1; 0 when k < 1.
    int operator()(int k);

private:
    std::mt19937_64 engine_;
};
