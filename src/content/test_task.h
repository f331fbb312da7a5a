// The loaded test and its tasks. Tables are indexed from 1 as in the test
// file's own numbering; index 0 is never used.
#pragma once
#include "core/text.h"
#include <array>
#include <cstdint>
#include <filesystem>

enum class TTaskFormat : std::int32_t {
    SingleChoice = 0,
    MultipleChoice = 1,
    DirectEntry = 2,
    Sequence = 3,
    Matching = 4,
    Restoration = 5,
    MultipleChoiceN = 6,
    Completion = 7,
};

constexpr int kMaxTasks = 60;
constexpr int kSlots = 13;
constexpr int kAnswersPerLine = 12;

struct TTestTask {
    template <typename T>
    using Slots = std::array<T, kSlots + 1>;

    TTaskFormat format = TTaskFormat::SingleChoice;
    std::int32_t count = 0;
    // The first number of the task as written in the file, before the loader
    // adjusted `count`; the kit needs it to write the task back.
    std::int32_t countLine = 0;
    Text text;
    Slots<Text> variants{};
    Slots<Text> correct{};
    Slots<unsigned char> letters{};
    Slots<Text> counterparts{};
    Slots<unsigned char> counterpartLetters{};
    std::int32_t correctCount = 1;
    std::int32_t items = 0;
    bool noExtraCounterpart = false;
    std::array<std::int32_t, 4> entryAnswerCount{};
    Slots<std::array<Text, kAnswersPerLine + 1>> answerTable{};
    Slots<std::array<unsigned char, kAnswersPerLine + 1>> choiceLetters{};
    std::int32_t blankCount = 1;
    std::int32_t choiceCount = 1;

    bool operator==(const TTestTask&) const = default;
};

struct TTest {
    std::filesystem::path folder; // the test folder; pictures are looked up in it
    Text title;
    int taskCount = 0;
    std::array<TTestTask, kMaxTasks + 1> tasks{};
};
