// The appearance-file values that recording and sending need: the name of
// the general results file, the "сервер" switch and the four parts of the
// journal computer's address. The rest of that file belongs to the themes.
#pragma once
#include "content/appearance_settings.h"
#include "core/text.h"
#include <array>
#include <filesystem>
#include <string>

struct ResultOptions {
    Text generalFileName;           // without ".Db"; empty: no general results
    bool sendToServer = false;
    std::array<Text, 4> address{};  // "Адрес1" .. "Адрес4", as typed

    // The address parts joined with ".", as the journal computer is named.
    std::string journalHost() const;
};

ResultOptions resultOptionsOf(const AppearanceSettings& settings);

// Reads "Decor/decorU.ini" of the program folder over the values given; a
// missing file or key leaves the value as it was.
ResultOptions readResultOptions(const std::filesystem::path& programFolder, ResultOptions values = {});
