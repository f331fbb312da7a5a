// Per-test settings: what the teacher chose for the runs of one test, and
// the "Config.ini" file of the test folder that keeps them. Despite its name
// that file is a fixed sequence of lines, not sections and keys.
#pragma once
#include "content/test_task.h"
#include <array>
#include <filesystem>
#include <vector>

enum class TWorkMode : int {
    Hint = 0,
    Training = 1,
    ControlWork = 2,
    Credit = 3,
    Monitoring = 4,
};

// "Підказка", "Тренінг", ... (cp1251).
Text workModeCaption(TWorkMode mode);
// A stored value 0..9: 5 behaves as monitoring; other values are not a mode.
bool workModeFromStored(int value, TWorkMode* mode);

struct TaskRange {
    int first = 1;
    int last = 1;
    bool operator==(const TaskRange&) const = default;
};

// Guessing-probability codes in the order of the dialog's list.
struct GuessingChoice {
    const char* captionUtf8;
    int code;
};
extern const std::array<GuessingChoice, 7> kGuessingChoices;
// The caption shown for a code; unknown codes show "Оптимальна".
Text guessingCaption(int code);
// The code of a caption; nothing for an unknown caption.
bool guessingCodeOf(TextView caption, int* code);

constexpr int kMaxRanges = 6;
constexpr int kMaxLinkedGroup = 8;

struct TTestSettings {
    TWorkMode mode = TWorkMode::Training;
    int storedMode = 1; // the raw value of the mode line (5 is kept as 5)
    int timeLimit = 45;
    bool personification = true;
    bool sorting = false;
    bool delay = false;
    bool noFreeNavigation = false;
    bool reviewInCompiledOrder = false;
    bool showGrade = true;
    int gradingSystem = 12;
    bool showPercent = true;
    int guessingCode = 1;
    std::array<int, kMaxTasks + 1> weights{};
    std::vector<TaskRange> ranges; // empty until a test sets it: one range 1..N
    std::array<int, kMaxTasks + 1> links{};
    int password = 0; // 0: the installation's default password

    // Defaults for a test of n tasks, with the installation's password.
    static TTestSettings defaults(int n, int defaultPassword);
    bool weightsOn() const;
};

// Reads folder/"Config.ini" (letter case of the name ignored) over the
// values already in settings (the defaults). A missing file or a bad first
// line leaves them all. n is the number of tasks of the loaded test.
void readTestSettings(const std::filesystem::path& folder, int n, int defaultPassword,
                      TTestSettings& settings);
TTestSettings parseTestSettings(const Text& bytes, int n, int defaultPassword, TTestSettings base);

// The file's bytes for the values, after the writer's own corrections
// (one zero weight clears all, a grading system outside 5..120 becomes 12).
Text serializeTestSettings(const TTestSettings& settings, int n);
// Replaces the file atomically; false when it could not be written (the old
// file is then whole).
bool writeTestSettings(const std::filesystem::path& folder, const TTestSettings& settings, int n);

// The password line's digit substitution, shared by reader and writer.
Text encodePassword(int password);
bool decodePassword(TextView line, int* password);
