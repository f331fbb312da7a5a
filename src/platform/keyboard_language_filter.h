// Gives the key events delivered to the watched widgets the characters of
// the language in force, so that an answer line (or the card's name field,
// or a restoration gap) types Ukrainian, English or Russian whatever layout
// the desktop has. A watched widget may also refuse a translated key.
#pragma once
#include "platform/keyboard_translator.h"

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

class KeyboardLanguageFilter : public QObject {
public:
    using Language = std::function<InputLanguage()>;
    // Looks at the key as it will be typed; false swallows it.
    using KeyCheck = std::function<bool(QWidget* target, const QKeyEvent& key)>;

    KeyboardLanguageFilter(const KeyboardTranslator& translator, Language language, QObject* parent = nullptr);

    void watch(QWidget* widget);
    void setKeyCheck(KeyCheck check) { check_ = std::move(check); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const KeyboardTranslator& translator_;
    Language language_;
    KeyCheck check_;
    bool resending_ = false;
};
