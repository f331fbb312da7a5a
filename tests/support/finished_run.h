// A finished control-work run of a one-task test, as the engine leaves it
// waiting for the click on the mode icon: what the journal tests record and send.
#pragma once
#include "results/result_options.h"
#include "results/result_recorder.h"
#include "session/program.h"
#include <filesystem>
#include <memory>
#include <string>

std::unique_ptr<Program> finishedControlRun(const std::filesystem::path& programFolder, int journalPort,
                                            const std::string& resultName, const Text& pupil);

// The mode icon click on the finished run and, a second later, the end of
// the result animation, as the program records and sends it; false when no
// message was queued.
bool recordAndSend(ResultRecorder& recorder, Program& run, const ResultOptions& options);
