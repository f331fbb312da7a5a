#include "platform/message_boxes.h"
#include "platform/qt_text.h"
#include "core/cp1251.h"

#include <QMessageBox>

void MessageBoxes::showMessage(const Text& message)
{
    last_ = qtText(message);
    // One box at a time: a second message replaces the text of the first.
    if (!box_) {
        box_ = new QMessageBox(owner_);
        box_->setAttribute(Qt::WA_DeleteOnClose);
        box_->setIcon(QMessageBox::NoIcon);
        box_->setStandardButtons(QMessageBox::Ok);
        box_->setWindowTitle(QString::fromUtf8("Система обробки тестів"));
        // The main window stays on top in full screen; its messages must show above it.
        box_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        box_->setWindowModality(Qt::ApplicationModal);
    }
    box_->setText(last_);
    box_->show();
    box_->raise();
}
