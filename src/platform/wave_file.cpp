/*
 * Builds the whole wave image in memory, a 44-byte header and then the samples, each number low
 * byte first whatever the machine's order, and writes it in one call.
 */
#include "platform/wave_file.h"
#include "core/files.h"

#include <string>

namespace {

void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

} // namespace

bool writeWaveFile(const std::filesystem::path& path, const std::vector<std::int16_t>& samples, int sampleRate,
                   int channels)
{
    // The size already counts the values of all channels, so channels is no factor here.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Leaves out the first 8 bytes, the tag and this size: 44 - 8 = 36.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, static_cast<std::uint16_t>(channels));
    put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame: stereo at 44100 gives 176400 and 4.
    put32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    // The cast keeps the bit pattern: -2 goes out as FE FF.
    for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
    return files::writeAtomic(path, out);
}
