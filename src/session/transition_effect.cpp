/*
 * Translates between stored effect names and enum values through one table, and gives each effect
 * its pause between jumps.
 */
#include "session/transition_effect.h"
#include "core/cp1251.h"
#include <array>
#include <utility>

namespace {

const std::array<std::pair<TransitionEffect, const char*>, 8> kNames{{
    {TransitionEffect::TearOff, "Відрив"},
    {TransitionEffect::Dissolve, "Розчинення"},
    {TransitionEffect::Blinds, "Жалюзі"},
    {TransitionEffect::None, "Нема"},
    {TransitionEffect::DriveIn, "В`їзд"},
    {TransitionEffect::Fall, "Падіння"},
    {TransitionEffect::Appear, "Поява"},
    {TransitionEffect::Emerge, "Проявлення"},
}};

} // namespace

TransitionEffect parseTransitionEffect(const Text& name)
{
    // The table is UTF-8 while name is cp1251, so each entry is converted before comparing.
    for (const auto& [effect, utf8] : kNames)
        if (name == cpText(utf8)) return effect;
    return TransitionEffect::None;
}

int jumpDelaySeconds(TransitionEffect effect)
{
    switch (effect) {
    case TransitionEffect::Emerge: return 3;
    case TransitionEffect::Fall:
    case TransitionEffect::DriveIn: return 2;
    // TearOff, Dissolve, Blinds, Appear and None share the one-second pause.
    default: return 1;
    }
}
