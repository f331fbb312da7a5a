#include "teacher_fixture.h"
#include "platform/widget_scale.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>

namespace {

// The main window with the dialog over it, as the teacher sees the screen.
QImage screenWith(TForm1& main, TForm2& dialog)
{
    QImage shot = main.grab().toImage();
    QPainter p(&shot);
    // The dialog's position is taken relative to the main window: with the window at (100, 50) and
    // the dialog at (300, 200) it is drawn at (200, 150).
    p.drawImage(dialog.geometry().topLeft() - main.geometry().topLeft(), dialog.grab().toImage());
    return shot;
}

TEST_F(TeacherTest, EveryTabFitsTheDialogOnBothScreens)
{
    for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        ASSERT_NO_FATAL_FAILURE(openTheDialog(12, screen));
        // The window as laid out for the screen (the test's own screen is smaller).
        const PixelRect& w = form().layout().window;
        const QRect main(w.left, w.top, w.width, w.height);
        const QRect area = QRect(dialog().pos(), dialog().size());
        EXPECT_TRUE(main.contains(area));
        // Grown with the screen: the design's 350 x 285 by the window's scale.
        EXPECT_EQ(dialog().size(), QSize(scaledLength(350, form().layout().s), scaledLength(285, form().layout().s)));
        // The boxes of the check boxes and radio buttons grow with their text.
        const int box = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
        const auto boxes = dialog().findChildren<QAbstractButton*>();
        int checked = 0;
        for (QAbstractButton* b : boxes) {
            if (!qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b)) continue;
            const QStyle::PixelMetric m =
                qobject_cast<QCheckBox*>(b) ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth;
            EXPECT_EQ(b->style()->pixelMetric(m, nullptr, b),
                      scaledLength(QApplication::style()->pixelMetric(m), form().layout().s))
                << qPrintable(b->text());
            ++checked;
        }
        EXPECT_GT(checked, 0);
        EXPECT_GT(scaledLength(box, form().layout().s), box);
        for (int tab = 0; tab < 4; ++tab) {
            ASSERT_NO_FATAL_FAILURE(chooseTab(tab));
            // Every control shown lies inside the dialog.
            for (QWidget* w : dialog().findChildren<QWidget*>()) {
                if (!w->isVisible() || w->parentWidget() != &dialog()) continue;
                EXPECT_TRUE(dialog().rect().contains(w->geometry())) << w->metaObject()->className();
            }
            keepScreenshot(screenWith(form(), dialog()),
                           "settings_" + std::to_string(screen.width()) + "_tab" + std::to_string(tab));
        }
        dialog().hide();
        TearDown();
    }
}

} // namespace
