// Names of interactive result files: a letter chosen by the work mode and
// three random digits 100..998, free when no file of that name with any
// extension lies in the test folder.
#pragma once
#include "content/test_settings.h"
#include "core/random.h"
#include <filesystem>
#include <functional>
#include <string>

// The letter of a run's result name; runLetter serves monitoring runs.
char resultLetter(TWorkMode mode, char runLetter, Random& random);
std::string drawResultName(char letter, Random& random);
// Draws names with the mode's letter until one is free; empty when the
// folder has no free name left for the mode. The folder is read once, and
// after a few draws that all meet taken names the name is picked among the
// free ones at once, so a nearly full folder costs no more than an empty one.
std::string chooseFreeResultName(const std::filesystem::path& folder, TWorkMode mode,
                                 char runLetter, Random& random);
// The name itself when it is free; otherwise the same letter with new
// digits, each candidate handed to shown before it is tried, drawn the same
// bounded way. Empty when the letter has no free name left.
std::string freeNameKeepingLetter(const std::filesystem::path& folder, const std::string& name, Random& random,
                                  const std::function<void(const std::string&)>& shown);
