/*
 * Draws a restoration task's board into the task area and turns clicks on its symbol keys and
 * typed characters into PupilAct values. showBoard comes first: it composes the whole picture,
 * hands it to the box and sets active_. Later drawing calls change picture_ and pass the changed
 * rectangle to show(), which copies those pixels into the box's own image. hideControls only drops
 * active_: the pixels stay, but updates, clicks and keys then have no effect.
 */
#include "core/cp1251.h"
#include "platform/keyboard_translator.h"
#include "presentation/main_screen_look.h"
#include "views/picture_box.h"
#include "views/restoration/restoration_panel.h"

#include <QKeyEvent>
#include <QPainter>

RestorationPanel::RestorationPanel(ViewContext& context)
    : context_(context), picture_(context.fonts, context.pictures)
{
    PictureBox* area = &context_.taskArea;
    // Key events go to the widget with the focus, so the area must be able to take it for the
    // filter below to see typing.
    area->setFocusPolicy(Qt::ClickFocus);
    area->installEventFilter(this);
    connect(area, &PictureBox::released, this, &RestorationPanel::released);
}

void RestorationPanel::hideControls() { active_ = false; }

RestorationScale RestorationPanel::scale() const
{
    const ScreenLayout& l = context_.layout;
    return {l.s, l.sx, l.sy, context_.taskArea.width()};
}

void RestorationPanel::showBoard(const RestorationBoard& board)
{
    PictureBox* area = &context_.taskArea;
    RestorationLook look;
    // The board is composed over what the area already shows; an empty box has a null image, so a
    // white one of the area's size stands in.
    look.taskArea = area->picture().isNull() ? QImage(area->size(), QImage::Format_RGB32) : area->picture();
    if (area->picture().isNull()) look.taskArea.fill(Qt::white);
    if (const MainScreenLook* l = context_.host.look()) {
        look.areaBackground = context_.host.answersBackground();
        if (l->colourTheme()) look.keyboardPanel = &l->theme->face;
    }
    look.testFolder = context_.host.loadedTestFolder();
    picture_.showBoard(look, scale(), board);
    area->setPicture(picture_.picture());
    active_ = true;
    if (!context_.host.reviewing()) area->setFocus();
}

void RestorationPanel::show(const QRect& changed)
{
    // A drawing step that changed nothing gives an empty rectangle and costs no repaint.
    if (!active_ || changed.isEmpty()) return;
    PictureBox* area = &context_.taskArea;
    {
        // The inner scope ends the painter before refresh() looks at the image. Both pictures
        // share coordinates, so the rectangle serves as source and target.
        QPainter p(&area->editablePicture());
        p.drawImage(changed.topLeft(), picture_.picture(), changed);
    }
    area->refresh(changed);
}

void RestorationPanel::drawSymbol(const GapPlace& at, const EntryGlyph& glyph, SymbolColour colour)
{
    show(picture_.drawSymbol(at, glyph, colour));
}

void RestorationPanel::eraseGap(const GapPlace& at) { show(picture_.eraseGap(at)); }

void RestorationPanel::closeUp(const GapPlace& at, int shift) { show(picture_.closeUp(at, shift)); }

void RestorationPanel::markWrongDeletion(const GapPlace& at) { show(picture_.markWrongDeletion(at)); }

void RestorationPanel::redrawKeyboard() { show(picture_.redrawKeyboard()); }

void RestorationPanel::pressKey(int key) { show(picture_.redrawKeyboard(key)); }

void RestorationPanel::showPointer(const PointerPose& pose) { show(picture_.showPointer(pose)); }

int RestorationPanel::keyAt(QPoint at) const
{
    return active_ && picture_.shown() ? picture_.geometry().keyAt(at.x(), at.y()) : 0;
}

void RestorationPanel::released(QPoint at)
{
    if (context_.host.reviewing() || !context_.act) return;
    if (const int key = keyAt(at)) context_.act(PupilAct{ActKind::SymbolKey, key, 0, {}});
}

bool RestorationPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !active_ || context_.host.reviewing() ||
        !context_.host.keyboardAccess() || !context_.act)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    int code = -1;
    if (key->key() == Qt::Key_Backspace) {
        code = kDeletionSymbol;
    } else {
        // The character of the language in force, whatever the desktop's layout.
        QString text;
        if (!context_.host.keyboardTranslator().translate(*key, context_.host.language(), &text)) text = key->text();
        if (text.size() == 1) code = cp1251::fromUnicode(text.at(0).unicode());
    }
    // The code is still -1 when the key gave no single character; control characters below 32 are
    // passed on as well.
    if (code < 32) return QObject::eventFilter(watched, event);
    context_.act(PupilAct{ActKind::TypedCharacter, 0, code, {}});
    return true;
}
