// Writes the sample installation's sound set into a folder: short wave
// sounds made from simple tones for every moment of a run, the grade sounds
// "0" to "12", and the start music as a small MIDI tune. All of it is made
// here from numbers, so the set can be rebuilt anywhere.
//
//   sot-sounds FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Note {
    double hertz;   // 0: a rest
    double seconds;
};

double noteHertz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A soft bell-like tone: a few harmonics under a quick attack and a decay.
void addNote(std::vector<double>& out, const Note& n, double decay)
{
    const int count = static_cast<int>(n.seconds * kRate);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        if (n.hertz > 0) {
            const double envelope = std::min(1.0, t / 0.005) * std::exp(-t * decay) *
                                    std::min(1.0, (n.seconds - t) / 0.01);
            v = envelope * (0.7 * std::sin(2 * kPi * n.hertz * t) + 0.2 * std::sin(4 * kPi * n.hertz * t) +
                            0.1 * std::sin(6 * kPi * n.hertz * t));
        }
        out.push_back(v);
    }
}

void put(std::string& s, std::uint32_t v, int bytes, bool bigEndian = false)
{
    for (int i = 0; i < bytes; ++i) {
        const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
        s.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool writeWave(const std::filesystem::path& path, const std::vector<Note>& notes, double decay = 6)
{
    std::vector<double> samples;
    for (const Note& n : notes) addNote(samples, n, decay);
    std::string s = "RIFF";
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    put(s, 36 + data, 4);
    s += "WAVEfmt ";
    put(s, 16, 4);
    put(s, 1, 2);
    put(s, 1, 2);
    put(s, kRate, 4);
    put(s, kRate * 2, 4);
    put(s, 2, 2);
    put(s, 16, 2);
    s += "data";
    put(s, data, 4);
    for (double v : samples) {
        const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 0.6 * 32767));
        put(s, static_cast<std::uint16_t>(sample), 2);
    }
    return writeFile(path, s);
}

// Semitones from A4 of a few notes.
constexpr int C4 = -9, D4 = -7, E4 = -5, G4 = -2, A4 = 0, C5 = 3, E5 = 7, G5 = 10, C6 = 15, E6 = 19;

Note n(int semitones, double seconds) { return {noteHertz(semitones), seconds}; }

void variableLength(std::string& s, std::uint32_t v)
{
    std::string bytes(1, static_cast<char>(v & 0x7F));
    while (v >>= 7) bytes.insert(bytes.begin(), static_cast<char>((v & 0x7F) | 0x80));
    s += bytes;
}

// A short tune in C major on a vibraphone over a soft bass, one track.
bool writeStartMusic(const std::filesystem::path& path)
{
    constexpr int kQuarter = 480;
    struct Step {
        int melody, bass; // MIDI note numbers, 0: none
        int quarters;
    };
    const std::vector<Step> tune{
        {72, 48, 1}, {76, 0, 1}, {79, 55, 1}, {76, 0, 1}, {77, 53, 1}, {81, 0, 1}, {79, 55, 2},
        {76, 48, 1}, {74, 0, 1}, {72, 57, 1}, {74, 0, 1}, {76, 55, 1}, {74, 0, 1}, {72, 48, 2},
        {79, 52, 1}, {81, 0, 1}, {84, 53, 2}, {83, 55, 1}, {79, 0, 1}, {84, 48, 4},
    };
    std::string track;
    const auto event = [&track](std::uint32_t delta, std::initializer_list<int> bytes) {
        variableLength(track, delta);
        for (int b : bytes) track.push_back(static_cast<char>(b));
    };
    event(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}); // 120 quarters a minute
    event(0, {0xC0, 11});                           // vibraphone
    event(0, {0xC1, 32});                           // acoustic bass
    for (const Step& s : tune) {
        event(0, {0x90, s.melody, 90});
        if (s.bass) event(0, {0x91, s.bass, 70});
        event(static_cast<std::uint32_t>(s.quarters * kQuarter - 10), {0x80, s.melody, 0});
        if (s.bass) event(0, {0x81, s.bass, 0});
        event(10, {0xB0, 0x7B, 0}); // nothing hangs between the steps
    }
    event(kQuarter, {0xFF, 0x2F, 0x00});
    std::string s = "MThd";
    put(s, 6, 4, true);
    put(s, 0, 2, true);
    put(s, 1, 2, true);
    put(s, kQuarter, 2, true);
    s += "MTrk";
    put(s, static_cast<std::uint32_t>(track.size()), 4, true);
    s += track;
    return writeFile(path, s);
}

// The grade sounds climb with the grade: a low call for the weakest, a
// bright arpeggio for the best.
std::vector<Note> gradeSound(int grade)
{
    const int top = C4 + grade * 2;
    if (grade <= 3) return {n(top, 0.18), n(top - 3, 0.35)};
    if (grade <= 8) return {n(top - 7, 0.14), n(top - 3, 0.14), n(top, 0.3)};
    return {n(top - 12, 0.12), n(top - 8, 0.12), n(top - 5, 0.12), n(top, 0.45)};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sot-sounds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    struct Sound {
        const char* name;
        std::vector<Note> notes;
        double decay;
    };
    std::vector<Sound> sounds{
        {"Home", {n(C5, 0.12), n(G5, 0.3)}, 5},
        {"Next", {n(E5, 0.09)}, 12},
        {"test", {n(C5, 0.12), n(E5, 0.12), n(G5, 0.12), n(C6, 0.4)}, 4},
        {"time", {n(A4, 0.2), {0, 0.08}, n(A4, 0.2), {0, 0.08}, n(A4, 0.35)}, 3},
        {"Break", {n(G4, 0.15), n(E4, 0.15), n(C4, 0.4)}, 4},
        {"Return", {n(D4, 0.2), n(C4 - 1, 0.45)}, 3},
        {"see", {n(E6, 0.5)}, 5},
        {"Dia", {n(E6, 0.05)}, 30},
        {"Last", {n(C4 - 12, 0.4)}, 3},
        {"end", {n(C5, 0.15), n(G4, 0.15), n(C4, 0.5)}, 3},
    };
    for (int g = 0; g <= 12; ++g) sounds.push_back({nullptr, gradeSound(g), 4});
    int grade = 0;
    bool ok = true;
    for (const Sound& s : sounds) {
        const std::string name = s.name ? s.name : std::to_string(grade++);
        ok = writeWave(folder / (name + ".wav"), s.notes, s.decay) && ok;
    }
    ok = writeStartMusic(folder / "Start.Mid") && ok;
    if (!ok) std::fprintf(stderr, "sot-sounds: cannot write into %s\n", folder.string().c_str());
    return ok ? 0 : 1;
}
