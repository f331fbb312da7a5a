// The registration card's typed name field. Every key goes through the
// card's rules before it reaches the line: a refused key changes nothing,
// small letters at a word's start become capitals, Enter is swallowed.
// The text grows and shrinks at its end only (no cursor keys, no pasting),
// so the rules always see the whole name as typed.
#pragma once
#include "core/text.h"

#include <QLineEdit>
#include <functional>

class CardNameField : public QLineEdit {
    Q_OBJECT
public:
    explicit CardNameField(QWidget* parent);

    // The field's text in cp1251.
    Text name() const;
    // Empties the field without reporting a change.
    void empty();

signals:
    // The field's whole new text after a key it took (cp1251).
    void nameChanged(const Text& name);
    // A click into the field: typing is in Ukrainian.
    void clickedInto();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void take(const Text& text);

    Text name_;
};
