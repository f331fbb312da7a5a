// Values of one installation that the teacher may change but that no test
// carries: the factory settings password, the codes sent to the journal
// program and its port. They live in "Decor/install.ini".
#pragma once
#include "core/text.h"
#include <filesystem>

struct InstallationSettings {
    // The factory password; 0 when the installation has none.
    int defaultPassword = 0;
    Text baseCode = "S00";
    Text subjectLetter = "S";
    int journalPort = 62;

    static InstallationSettings load(const std::filesystem::path& programFolder);
};
