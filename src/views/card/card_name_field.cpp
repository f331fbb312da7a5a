/*
 * Holds the typed name as cp1251 in name_ and mirrors it in the visible line. Key presses are
 * tried against pressNameKey() on a copy, and take() then stores, shows and reports the outcome,
 * while empty() clears both silently.
 */
#include "views/card/card_name_field.h"
#include "platform/qt_text.h"
#include "core/cp1251.h"
#include "run/registration_card.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {


} // namespace

CardNameField::CardNameField(QWidget* parent) : QLineEdit(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    setDragEnabled(false);
    setFrame(true);
    hide();
}

Text CardNameField::name() const { return name_; }

void CardNameField::empty()
{
    name_.clear();
    setText(QString());
}

void CardNameField::take(const Text& text)
{
    // A refused key hands back the same text, so it ends here without a signal.
    if (text == name_) return;
    name_ = text;
    setText(qtText(name_));
    end(false);
    emit nameChanged(name_);
}

void CardNameField::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return;
    if (event->key() == Qt::Key_Backspace) {
        take(pressNameKey(name_, NameKey::backspace()).text);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    Text text = name_;
    for (const char32_t ch : event->text().toUcs4()) {
        const int code = cp1251::fromUnicode(ch);
        // A character outside cp1251 drops the whole event, while one the rules refuse only ends
        // the loop and keeps those taken before it.
        if (code < 0) return;
        const NameKeyOutcome o = pressNameKey(text, NameKey::character(static_cast<unsigned char>(code)));
        if (!o.accepted()) break;
        text = o.text;
    }
    take(text);
}

void CardNameField::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // The base class puts the cursor where the click fell; typing goes on at the end.
    end(false);
    emit clickedInto();
}

void CardNameField::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

// Shortcuts (paste, undo, select all) would change the text behind the rules.
bool CardNameField::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // Once accepted, the combination arrives as a plain key press, where the modifier test
        // drops it.
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}
