// A 16-bit PCM wave file written whole (the MIDI rendering's output).
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

// samples: interleaved by channel.
bool writeWaveFile(const std::filesystem::path& path, const std::vector<std::int16_t>& samples, int sampleRate,
                   int channels);
