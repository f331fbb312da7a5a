// Short messages for the user ("Нема даних", "Несумісний тест", ...) as small
// message boxes over the main window. A box does not stop the program: the
// run carries on with its safe default while the box waits for its OK.
#pragma once
#include "core/message_port.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>


class MessageBoxes : public MessagePort {
public:
    explicit MessageBoxes(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    void showMessage(const Text& message) override; // cp1251

    // The box on screen, if one is (for window tests).
    QMessageBox* openBox() const { return box_; }
    QString lastMessage() const { return last_; }

private:
    QPointer<QWidget> owner_;
    QPointer<QMessageBox> box_;
    QString last_;
};
