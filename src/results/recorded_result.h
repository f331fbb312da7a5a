// A result in review as its file recorded it. The run on screen may have
// been changed since it was read (a monitoring result unlocked for stepping
// counts as control work; older chart code left another run's counters in
// it), so whatever leaves the program about a recorded run is read afresh.
#pragma once
#include "core/message_port.h"

#include <memory>
#include <string_view>

struct Program;

// A copy of the program holding the test file read again and the result
// read from its file, scored by the recorded work mode and the settings in
// force; nothing when the test or the result cannot be read ("Ошибка
// доступа " for the result).
std::unique_ptr<Program> recordedResult(const Program& program, std::string_view menuName, MessagePort& messages);
