// The password that guards the open test's settings and results. Only the
// opening of a test gives it, as read with the test; nothing read or chosen
// afterwards (the appearance settings, a password the teacher has just
// saved) changes it before the next opening.
#pragma once

class RunEngine;

class PasswordInForce {
public:
    int value() const { return value_; }
    // Under the installation's factory password nothing is asked.
    bool asks(int factoryPassword) const { return value_ != factoryPassword; }

private:
    friend class RunEngine; // its opening of a test is the only way in
    void adopt(int password) { value_ = password; }

    int value_ = 0;
};
