#include "core/random.h"
#include <chrono>

void Random::seedFromClock()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    engine_.seed(static_cast<std::uint64_t>(now));
}

int Random::operator()(int k)
{
    if (k < 1) return 0;
    std::uniform_int_distribution<int> d(0, k - 1);
    return d(engine_);
}
