// A finished control-work run of a one-task test, as the engine leaves it
// waiting for the click on the mode icon: what the journal tests record and send.
#pragma once
#include "session/program.h"
#include <filesystem>
#include <memory>
#include <string>

std::unique_ptr<Program> finishedControlRun(const std::filesystem::path& programFolder, int journalPort,
                                            const std::string& resultName, const Text& pupil);
