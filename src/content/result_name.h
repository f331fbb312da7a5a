// Names of interactive result files: a letter chosen by the work mode and
// three random digits 100..998, free when no file of that name with any
// extension lies in the test folder.
#pragma once
#include "content/test_settings.h"
#include "core/random.h"
#include <filesystem>
#include <string>

// The letter of a run's result name; runLetter serves monitoring runs.
char resultLetter(TWorkMode mode, char runLetter, Random& random);
std::string drawResultName(char letter, Random& random);
// Draws names with the mode's letter until one is free; empty when the
// folder has no free name left for that letter.
std::string chooseFreeResultName(const std::filesystem::path& folder, TWorkMode mode,
                                 char runLetter, Random& random);
// Keeps the letter and draws only new digits until the name is free.
std::string redrawDigitsUntilFree(const std::filesystem::path& folder, char letter, Random& random);
