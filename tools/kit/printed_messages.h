// Message boxes of a run without a window: printed, one line each.
#pragma once
#include "core/cp1251.h"
#include "core/message_port.h"
#include <cstdio>

namespace kit {

class PrintedMessages : public MessagePort {
public:
    explicit PrintedMessages(std::FILE* err) : err_(err) {}
    void showMessage(const Text& message) override { std::fprintf(err_, "%s\n", cp1251::toUtf8(message).c_str()); }

private:
    std::FILE* err_;
};

} // namespace kit
