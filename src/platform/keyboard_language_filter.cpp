/*
 * Runs each key press of a watched widget through the translator, asking for the language anew
 * every time. If the text differs, the press is swallowed and a copy with the new text is sent in
 * its place; the check sees whichever of the two would be typed.
 */
#include "platform/keyboard_language_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

KeyboardLanguageFilter::KeyboardLanguageFilter(const KeyboardTranslator& translator, Language language, QObject* parent)
    : QObject(parent), translator_(translator), language_(std::move(language))
{
}

void KeyboardLanguageFilter::watch(QWidget* widget) { widget->installEventFilter(this); }

bool KeyboardLanguageFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (resending_ || event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    QString text;
    if (!translator_.translate(*key, language_(), &text) || text == key->text()) {
        // The key types what it says.
        return check_ && !check_(widget, *key);
    }
    QKeyEvent translated(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(),
                         key->nativeVirtualKey(), key->nativeModifiers(), text, key->isAutoRepeat(),
                         static_cast<quint16>(key->count()));
    if (check_ && !check_(widget, translated)) return true;
    // sendEvent passes the copy through this same filter before it returns; without the flag the
    // check would run twice for one key.
    resending_ = true;
    QCoreApplication::sendEvent(widget, &translated);
    resending_ = false;
    return true;
}
