/*
 * Draws bounded random numbers from one engine and reseeds it from the clock.
 */
#include "core/random.h"
#include <chrono>

std::uint64_t Random::clockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

void Random::seedFromClock() { engine_.seed(clockSeed()); }

int Random::operator()(int k)
{
    // The distribution needs an upper bound not below zero.
    if (k < 1) return 0;
    std::uniform_int_distribution<int> d(0, k - 1);
    return d(engine_);
}
