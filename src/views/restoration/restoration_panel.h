// The text grid with its gaps, the symbol keyboard and the pointer of a
// restoration task, drawn into the task area; clicks on the keys and, with
// keyboard access on, typed characters go to the run engine as the pupil's acts.
#pragma once
#include "presentation/restoration_picture.h"
#include "formats/restoration/restoration_view.h"
#include "views/view_context.h"

#include <QObject>

class RestorationPanel : public QObject, public RestorationView {
    Q_OBJECT
public:
    explicit RestorationPanel(ViewContext& context);

    void hideControls() override;
    RestorationScale scale() const override;
    void showBoard(const RestorationBoard& board) override;
    void drawSymbol(const GapPlace& at, const EntryGlyph& glyph, SymbolColour colour) override;
    void eraseGap(const GapPlace& at) override;
    void closeUp(const GapPlace& at, int shift) override;
    void markWrongDeletion(const GapPlace& at) override;
    void redrawKeyboard() override;
    void pressKey(int key) override;
    void showPointer(const PointerPose& pose) override;

    bool active() const { return active_; }
    // The key under a point of the task area (0 for none) while a board is shown.
    int keyAt(QPoint at) const;
    const RestorationPicture& picture() const { return picture_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const QRect& changed);
    void released(QPoint at);

    ViewContext& context_;
    RestorationPicture picture_;
    bool active_ = false;
};
