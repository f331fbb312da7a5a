// The password prompt in the banner strip of the main window: "Пароль:"
// with its shadow, a small entry box that shows one masking symbol per
// digit, and the "x" that closes it. It is accepted as soon as the digits
// read as the password, without Enter; then the command that asked runs.
// The typed digits are never drawn, kept after the prompt or logged.
#pragma once
#include "session/password_entry.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

class FontCatalogue;

class PasswordPrompt : public QWidget {
    Q_OBJECT
public:
    // strip: the prompt's rectangle in its window (the banner strip of the
    // main window); s: the window's scale.
    PasswordPrompt(QWidget* window, const QRect& strip, double s, const FontCatalogue& fonts);

    // Shows the prompt over the strip's background picture and takes the
    // focus; granted runs once the password is typed. guarded names what
    // the password guards: wrong entries count and pause for it alone.
    void ask(const std::string& guarded, int password, const QImage& background, std::function<void()> granted);
    // Hides it as the "x" does (digits typed count as a wrong entry); the
    // waiting command is dropped.
    void dismiss();
    bool asking() const { return isVisible(); }
    int maskedDigits() const { return entry().digits(); }
    // The short message of a refused entry, empty while entries are taken.
    const QString& notice() const { return notice_; }
    QWidget* closeCross() const { return cross_; }

signals:
    // Closed without the password (the "x", or another command).
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRect entryRect() const;
    void showPause();
    std::int64_t now() const;
    void chooseInks();
    PasswordEntry& entry() { return entries_.of(guarded_); }
    const PasswordEntry& entry() const { return const_cast<PasswordPrompt*>(this)->entry(); }

    double s_;
    QFont captionFont_, maskFont_, noticeFont_;
    QImage background_;
    QWidget* cross_ = nullptr;
    QColor captionInk_{Qt::yellow}, shadowInk_{Qt::red};
    PasswordEntries entries_;
    std::string guarded_;
    QElapsedTimer clock_;
    QTimer pause_;
    QString notice_;
    std::function<void()> granted_;
};
