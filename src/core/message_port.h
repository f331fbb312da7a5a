// Where short messages for the user go ("Нема даних", "Несумісний тест", ...).
// The Qt side shows a small message box; tests and the kit record or print.
#pragma once
#include "core/text.h"
#include <vector>

class MessagePort {
public:
    virtual ~MessagePort() = default;
    virtual void showMessage(const Text& message) = 0; // cp1251
};

// Keeps every message; used by the kit and by tests.
class RecordedMessages : public MessagePort {
public:
    void showMessage(const Text& message) override { messages.push_back(message); }
    std::vector<Text> messages;
};
