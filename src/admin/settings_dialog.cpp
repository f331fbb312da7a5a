/*
 * Shows a test's settings on four tabs, checks what the teacher enters and writes the result.
 * prepare() must run before showAt(): it keeps the settings as base_ and the test's data in test_,
 * then fills the controls; edited() later lays their values over base_. The tabs are plain widgets
 * shown and hidden by showTab(), while tabChanged() checks the ranges and the new password and
 * allows or refuses the "Ок" button. Task links are made within validRanges_, the last ranges that
 * passed the check. pressOk() checks once more, writes, emits saved() and closes.
 */
#include "admin/settings_dialog.h"
#include "admin/digit_grid.h"
#include "admin/link_strip.h"
#include "admin/settings_help.h"
#include "platform/widget_scale.h"
#include "content/test_settings_rules.h"
#include "platform/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTextEdit>

#include <functional>

namespace {

const QColor kSilver(192, 192, 192);
const QColor kLime(0, 255, 0);
const QColor kGrey(128, 128, 128);

QString u(const char* text) { return QString::fromUtf8(text); }

// Both roles are set because a line edit fills with Base, while a list that cannot be edited may
// draw with Button.
void setBase(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setTextColour(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

// The time track bar: the digit keys jump to 1, 10, 20 ... 90 minutes.
class TimeBar : public QSlider {
public:
    explicit TimeBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString t = e->text();
        if (t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9'))
            setValue(minutesOfTimeKey(t[0].unicode() - '0'));
        else QSlider::keyPressEvent(e);
    }
};

// The guessing list takes the mouse only.
class MouseOnlyList : public QComboBox {
public:
    explicit MouseOnlyList(QWidget* parent) : QComboBox(parent) { setFocusPolicy(Qt::NoFocus); }

protected:
    void keyPressEvent(QKeyEvent* e) override { e->accept(); }
    // The wheel would otherwise change the choice when the pointer merely passes over the list.
    void wheelEvent(QWheelEvent* e) override { e->accept(); }
};

} // namespace

// The "новий" box: digits into a hidden buffer shown as masks; a click
// empties it, Backspace too; cursor and other keys do nothing.
class NewPasswordBox : public QWidget {
public:
    explicit NewPasswordBox(QWidget* parent) : QWidget(parent)
    {
        setObjectName("NewPassword");
        setFocusPolicy(Qt::StrongFocus);
        setColour(QColor(240, 240, 240));
    }
    // Plain callbacks, since the class has no Q_OBJECT and so no signals of its own. empty() calls
    // neither, so clearing from code does not reach the dialog.
    std::function<void()> clicked, changed;
    std::string digits;
    // Set when the entry cannot stand as a password; tabChanged() then puts the factory password
    // in its place.
    bool invalid = false;

    void setColour(const QColor& c)
    {
        colour_ = c;
        update();
    }
    void empty()
    {
        digits.clear();
        update();
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        if (!isEnabled()) return;
        setFocus(Qt::MouseFocusReason);
        digits.clear();
        // Emptied by a click, the entry counts as invalid until something valid is typed, so
        // leaving the tab at this point brings in the factory password.
        invalid = true;
        update();
        if (clicked) clicked();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        e->accept();
        const QString t = e->text();
        if (t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9')) {
            // Five digits reach 99999 at the most, which std::stoi() in edited() can hold.
            if (digits.size() >= 5) return;
            digits.push_back(static_cast<char>(t[0].unicode()));
        } else if (e->key() == Qt::Key_Backspace) {
            digits.clear();
        } else {
            return;
        }
        update();
        if (changed) changed();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), isEnabled() ? colour_ : palette().window().color());
        p.setPen(kGrey);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QString(static_cast<int>(digits.size()), QChar(0x25CF)));
    }

private:
    QColor colour_;
};

TForm2::TForm2(QWidget* owner, double scale) : QDialog(owner), scale_(scale)
{
    setObjectName("TForm2");
    setWindowTitle(u("Установки"));
    setModal(true);
    // Everything is laid out at the design's 350 by 285 pixels and scaled in one pass after
    // build(), so build() works in unscaled coordinates. Whatever moves a widget later has to
    // scale by itself, as timeChanged() does.
    setFixedSize(350, 285);
    QFont f = font();
    f.setFamily("Liberation Sans");
    f.setPixelSize(11);
    setFont(f);
    build();
    scaleWidgetTree(this, scale_);
    fillSettingsHelp(help_, scale_);
}

QWidget* TForm2::newPasswordBox() const { return new_; }

void TForm2::build()
{
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(5, 23, 340, 237);
    tabs_ = new QTabBar(this);
    // The tabs are added before the signal is connected: the first tab added becomes current and
    // emits currentChanged(), and tabChanged() would then use controls not yet built.
    for (const char* t : {"Установки", "Оцінювання", "Сортування", "Довідка"}) tabs_->addTab(u(t));
    tabs_->setGeometry(5, 2, 340, 22);
    tabs_->setDrawBase(false);
    connect(tabs_, &QTabBar::currentChanged, this, &TForm2::tabChanged);

    // "Установки"
    modeGroup_ = new QGroupBox(u("Режим роботи"), this);
    modeGroup_->setGeometry(14, 40, 165, 148);
    auto* modeButtons = new QButtonGroup(this);
    const char* modeNames[5] = {"Підказка", "Тренінг", "Контрольна робота", "Залік", "Моніторинг"};
    // The loop index is the numeric value of TWorkMode, which prepare() and edited() rely on as
    // well. clicked fires for the user and not for setChecked(), so prepare() calls modeChosen()
    // itself.
    for (int m = 0; m < 5; ++m) {
        auto* b = new QRadioButton(u(modeNames[m]), modeGroup_);
        b->setGeometry(10, 20 + m * 24, 150, 20);
        modeButtons->addButton(b, m);
        modes_[static_cast<std::size_t>(m)] = b;
        connect(b, &QRadioButton::clicked, this, [this, m] { modeChosen(static_cast<TWorkMode>(m)); });
    }
    controlGroup_ = new QGroupBox(u("Контроль"), this);
    controlGroup_->setGeometry(186, 40, 150, 148);
    const std::pair<QCheckBox**, const char*> checks[] = {
        {&grade_, "Оцінка"},        {&percent_, "Результати  %"},      {&personification_, "Персоніфікація"},
        {&delay_, "Затримка"},      {&noNavigation_, "Заборона  ПТЗ"}, {&compiledOrder_, "Перегляд за УТ"},
    };
    for (std::size_t k = 0; k < std::size(checks); ++k) {
        *checks[k].first = new QCheckBox(u(checks[k].second), controlGroup_);
        (*checks[k].first)->setGeometry(10, 18 + static_cast<int>(k) * 21, 135, 20);
    }
    noNavigation_->setToolTip(u("перегляд завдань"));
    compiledOrder_->setToolTip(u("за укладеним"));
    timeGroup_ = new QGroupBox(u("Час"), this);
    timeGroup_->setGeometry(16, 194, 195, 58);
    time_ = new TimeBar(timeGroup_);
    time_->setObjectName("TrackBar1");
    time_->setRange(1, 90);
    time_->setGeometry(6, 16, 152, 20);
    timeLabel_ = new QLabel(timeGroup_);
    timeLabel_->setGeometry(0, 36, 60, 16);
    connect(time_, &QSlider::valueChanged, this, &TForm2::timeChanged);
    ok_ = new QPushButton(u("Ок"), this);
    ok_->setGeometry(220, 205, 75, 25);
    connect(ok_, &QPushButton::clicked, this, &TForm2::pressOk);

    // "Оцінювання"
    gradingGroup_ = new QGroupBox(this);
    gradingGroup_->setGeometry(14, 26, 322, 182);
    auto* system = new QLabel(u("Система\nоцінювання"), gradingGroup_);
    system->setGeometry(8, 12, 80, 30);
    grading_ = new QLineEdit(gradingGroup_);
    grading_->setObjectName("GradingSystem");
    grading_->setGeometry(90, 16, 40, 22);
    grading_->setMaxLength(3);
    // An empty field is allowed while typing; edited() reads it as 0 and passes it through
    // clampedGradingSystem() like any other number.
    grading_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), grading_));
    auto* guessingCaption = new QLabel(u("Ймовірність вгадування"), gradingGroup_);
    guessingCaption->setGeometry(8, 50, 150, 16);
    guessing_ = new MouseOnlyList(gradingGroup_);
    guessing_->setGeometry(8, 68, 140, 22);
    for (const GuessingChoice& c : kGuessingChoices) guessing_->addItem(u(c.captionUtf8));
    // activated comes from a choice by the user, not from setCurrentText(), so filling the list
    // does not mark the guessing code as changed.
    connect(guessing_, qOverload<int>(&QComboBox::activated), this, [this] { guessingTouched_ = true; });
    auto* autoCaption = new QLabel(u("Автонастройка"), gradingGroup_);
    autoCaption->setGeometry(8, 108, 80, 20);
    auto_ = new QPushButton(u("Комп'ютер"), gradingGroup_);
    auto_->setGeometry(88, 104, 66, 26);
    auto_->setToolTip(u("Оцінювання комп'ютером"));
    connect(auto_, &QPushButton::clicked, this, &TForm2::autoSetting);
    weightOn_ = new QRadioButton(u("Вага ТЗ"), gradingGroup_);
    // Without exclusivity a click on the selected button would clear it, so the handler below sets
    // it again; code can still clear it.
    weightOn_->setAutoExclusive(false);
    weightOn_->setGeometry(170, 10, 120, 20);
    connect(weightOn_, &QRadioButton::clicked, this, [this] {
        // A lone choice: the teacher selects it; the mode and the automatic setting clear it.
        weightOn_->setChecked(true);
        showWeights(true);
        weightsEdited();
    });
    weights_ = new DigitGrid(2, 1, 2, gradingGroup_);
    weights_->setObjectName("WeightGrid");
    weights_->setHorizontalHeaderLabels({u("ТЗ"), u("Вага")});
    weights_->setGeometry(170, 32, 142, 118);
    connect(weights_, &DigitGrid::edited, this, &TForm2::weightsEdited);
    sumCaption_ = new QLabel(u("Сума балів ="), gradingGroup_);
    sumCaption_->setGeometry(170, 154, 80, 20);
    sum_ = new QLabel(gradingGroup_);
    sum_->setObjectName("WeightSum");
    sum_->setGeometry(252, 154, 60, 20);

    passwordPanel_ = new QGroupBox(this);
    passwordPanel_->setGeometry(10, 212, 320, 45);
    auto* pw = new QLabel(u("Пароль:"), passwordPanel_);
    QFont bold = font();
    bold.setBold(true);
    pw->setFont(bold);
    pw->setGeometry(8, 19, 56, 20);
    auto* curCaption = new QLabel(u("поточний"), passwordPanel_);
    curCaption->setGeometry(66, 5, 100, 14);
    current_ = new QLineEdit(passwordPanel_);
    current_->setObjectName("CurrentPassword");
    current_->setGeometry(66, 19, 100, 20);
    current_->setMaxLength(8);
    // Typed like a password everywhere: it is never shown on screen.
    current_->setEchoMode(QLineEdit::Password);
    connect(current_, &QLineEdit::textChanged, this, &TForm2::currentTyped);
    auto* newCaption = new QLabel(u("новий"), passwordPanel_);
    newCaption->setGeometry(190, 5, 100, 14);
    new_ = new NewPasswordBox(passwordPanel_);
    new_->setGeometry(190, 19, 100, 20);
    new_->clicked = [this] { newPasswordChanged(); };
    new_->changed = [this] { newPasswordChanged(); };

    // "Сортування"
    sortingPanel_ = new QWidget(this);
    sortingPanel_->setGeometry(14, 33, 322, 224);
    sorting_ = new QCheckBox(u("Сортування"), sortingPanel_);
    sorting_->setGeometry(4, 0, 120, 20);
    // The group makes the two choices exclude each other. It also refuses to clear the checked
    // one, so code that wants neither selected lifts the exclusivity for a moment.
    auto* choice = new QButtonGroup(this);
    rangesOn_ = new QRadioButton(u("вказати проміжки"), sortingPanel_);
    rangesOn_->setGeometry(4, 24, 130, 20);
    linkOn_ = new QRadioButton(u("зв`язати завдання"), sortingPanel_);
    linkOn_->setGeometry(4, 150, 130, 20);
    choice->addButton(rangesOn_);
    choice->addButton(linkOn_);
    connect(rangesOn_, &QRadioButton::clicked, this, &TForm2::rangesChosen);
    connect(linkOn_, &QRadioButton::clicked, this, &TForm2::linkingChosen);
    auto* countCaption = new QLabel(u("Проміжків:"), sortingPanel_);
    countCaption->setGeometry(22, 50, 70, 20);
    rangeCount_ = new QSpinBox(sortingPanel_);
    rangeCount_->setRange(1, kMaxRanges);
    rangeCount_->setGeometry(92, 48, 44, 22);
    connect(rangeCount_, qOverload<int>(&QSpinBox::valueChanged), this, &TForm2::rangeCountChanged);
    ranges_ = new DigitGrid(3, 1, 2, sortingPanel_);
    ranges_->setObjectName("RangeGrid");
    ranges_->setHorizontalHeaderLabels({u("№"), u("від"), u("до")});
    ranges_->setGeometry(150, 2, 168, 128);
    // More than a message: showTab() and rangesChosen() read its visibility to learn whether the
    // ranges are in error.
    error_ = new QLabel(u("Помилка!"), sortingPanel_);
    error_->setFont(bold);
    setTextColour(error_, Qt::red);
    error_->setGeometry(22, 84, 100, 20);
    error_->hide();
    clearLinks_ = new QPushButton(u("Розв'язати"), sortingPanel_);
    clearLinks_->setGeometry(218, 148, 100, 24);
    connect(clearLinks_, &QPushButton::clicked, this, &TForm2::clearLinks);
    strip_ = new LinkStrip(sortingPanel_);
    strip_->move(12, 176);
    connect(strip_, &LinkStrip::taskClicked, this, &TForm2::taskClicked);
    scroll_ = new QScrollBar(Qt::Horizontal, sortingPanel_);
    scroll_->setGeometry(12, 208, strip_->width(), 14);
    // The bar's value is the number of the first task on the strip. Scrolling abandons a group
    // whose second task has not been clicked yet.
    connect(scroll_, &QScrollBar::valueChanged, this, [this] {
        pending_ = 0;
        drawStrip();
    });

    // "Довідка"
    help_ = new QTextEdit(this);
    help_->setReadOnly(true);
    help_->setGeometry(8, 27, 334, 230);
}

// ---- filling and showing ------------------------------------------------------

void TForm2::prepare(const TTestSettings& settings, const SettingsDialogTest& test)
{
    base_ = settings;
    test_ = test;
    const int n = test.tasks;
    modes_[static_cast<std::size_t>(settings.mode)]->setChecked(true);
    // modeChosen() clears the weights choice, so it has to come before the weights are set from
    // the settings below.
    modeChosen(settings.mode);
    grade_->setChecked(settings.showGrade);
    percent_->setChecked(settings.showPercent);
    personification_->setChecked(settings.personification);
    delay_->setChecked(settings.delay);
    noNavigation_->setChecked(settings.noFreeNavigation);
    compiledOrder_->setChecked(settings.reviewInCompiledOrder);
    // A stored limit outside the bar is brought to its nearer end: 120 becomes 90 and 0 becomes 1.
    time_->setValue(std::clamp(settings.timeLimit, 1, 90));
    // Called directly because setValue() emits nothing when the value does not change, as on a
    // second opening with the same limit.
    timeChanged(time_->value());
    grading_->setText(QString::number(settings.gradingSystem));
    guessingTouched_ = false;
    guessing_->setCurrentText(qtText(guessingCaption(settings.guessingCode)));

    weights_->setRowCount(n);
    // Task t stands in row t - 1, while the weights are indexed by the task number itself. A
    // weight of 0 shows as an empty cell.
    for (int t = 1; t <= n; ++t) {
        weights_->setCell(t - 1, 0, QString::number(t));
        const int w = settings.weights[static_cast<std::size_t>(t)];
        weights_->setCell(t - 1, 1, w > 0 ? QString::number(w) : QString());
    }
    const bool weighted = settings.weightsOn();
    weightOn_->setChecked(weighted);
    showWeights(weighted);
    weightsEdited();

    sorting_->setChecked(settings.sorting);
    // No stored ranges means one range over the whole test, for 20 tasks 1 to 20.
    const std::vector<TaskRange> ranges = settings.ranges.empty() ? std::vector<TaskRange>{{1, n}} : settings.ranges;
    rangeCount_->blockSignals(true);
    rangeCount_->setValue(static_cast<int>(ranges.size()));
    rangeCount_->blockSignals(false);
    ranges_->setRowCount(static_cast<int>(ranges.size()));
    for (int r = 0; r < ranges_->rowCount(); ++r) {
        ranges_->setCell(r, 0, QString::number(r + 1));
        ranges_->setCell(r, 1, QString::number(ranges[static_cast<std::size_t>(r)].first));
        ranges_->setCell(r, 2, QString::number(ranges[static_cast<std::size_t>(r)].last));
    }
    links_ = settings.links;
    pending_ = 0;
    for (QRadioButton* b : {rangesOn_, linkOn_}) {
        b->group()->setExclusive(false);
        b->setChecked(false);
        b->group()->setExclusive(true);
    }
    rangeCount_->setEnabled(false);
    ranges_->setEnabled(false);
    clearLinks_->setEnabled(false);
    scroll_->hide();
    // The last position still fills all eight boxes: 20 tasks give 1 to 13, and 13 shows tasks 13
    // to 20. A test of eight tasks or fewer has one position.
    scroll_->setRange(1, std::max(1, n - LinkStrip::kBoxes + 1));
    error_->hide();
    checkRangesNow();

    // Both password boxes empty, "поточний" ready for the current password.
    currentText_ = std::to_string(settings.password);
    // Blocked, since clearing a filled box would run currentTyped().
    current_->blockSignals(true);
    current_->clear();
    current_->blockSignals(false);
    current_->setEnabled(true);
    setBase(current_, Qt::white);
    new_->empty();
    new_->invalid = false;
    new_->setEnabled(false);
    new_->setColour(QColor(240, 240, 240));
}

void TForm2::showAt(QPoint at)
{
    move(at);
    // Going back to the first tab must not run tabChanged(), which would check the entries and
    // decide on the "Ок" button; showTab() is called by hand instead.
    tabs_->blockSignals(true);
    tabs_->setCurrentIndex(SettingsTab);
    tabs_->blockSignals(false);
    showTab(SettingsTab);
    ok_->setEnabled(true);
    show();
    raise();
    activateWindow();
}

// ---- tabs ---------------------------------------------------------------------

void TForm2::tabChanged(int tab)
{
    // The order matters: the ranges decide on the "Ок" button first, then an unlocked but empty
    // new password box withdraws it.
    const bool valid = checkRangesNow();
    ok_->setEnabled(valid);
    error_->setVisible(!valid);
    if (new_->isEnabled() && new_->digits.empty()) ok_->setEnabled(false);
    // A new password with a leading zero, or 0, gives way to the factory one.
    if (new_->invalid) {
        new_->digits = std::to_string(test_.factoryPassword);
        new_->invalid = false;
        new_->update();
    }
    showTab(tab);
}

void TForm2::showTab(int tab)
{
    // The "Ок" button is shown on the first tab alone, so entries made on the other tabs pass
    // through tabChanged() before it can be clicked.
    for (QWidget* w : std::initializer_list<QWidget*>{modeGroup_, controlGroup_, timeGroup_, ok_})
        w->setVisible(tab == SettingsTab);
    gradingGroup_->setVisible(tab == GradingTab);
    passwordPanel_->setVisible(tab == GradingTab);
    sortingPanel_->setVisible(tab == SortingTab);
    help_->setVisible(tab == HelpTab);
    if (tab != SortingTab) return;
    // The label is a child of sortingPanel_, so isVisible() can be true only once the panel has
    // been shown above; moving this test up would miss the error.
    if (error_->isVisible()) {
        for (QRadioButton* b : {rangesOn_, linkOn_}) {
            b->group()->setExclusive(false);
            b->setChecked(false);
            b->group()->setExclusive(true);
        }
    } else {
        scroll_->setValue(1);
        drawStrip();
    }
}

// ---- work mode, time ------------------------------------------------------------

void TForm2::modeChosen(TWorkMode mode)
{
    // Guessing and weights count in training, control work and monitoring only.
    const bool weighing = mode == TWorkMode::Training || mode == TWorkMode::ControlWork ||
                          mode == TWorkMode::Monitoring;
    weightOn_->setEnabled(weighing);
    setBase(guessing_, weighing ? QColor(Qt::white) : palette().button().color());
    // Changing the mode drops the weights choice even among modes that allow it; the typed cells
    // stay in the grid.
    weightOn_->setChecked(false);
    showWeights(false);
}

void TForm2::timeChanged(int minutes)
{
    timeLabel_->setText(QString::number(minutes) + u(" хв."));
    timeLabel_->move(scaledLength(timeLabelLeft(minutes), scale_), timeLabel_->y());
}

// ---- grading ------------------------------------------------------------------

void TForm2::showWeights(bool editable)
{
    // Read-only and not disabled, so the arrow keys still move through the weights.
    weights_->setReadOnly(!editable);
    weights_->setGreyed(!editable);
    setTextColour(sumCaption_, editable ? Qt::black : kGrey);
    setTextColour(sum_, editable ? Qt::black : kGrey);
}

void TForm2::weightsEdited()
{
    std::vector<std::string> cells;
    for (int r = 0; r < weights_->rowCount(); ++r) cells.push_back(weights_->cell(r, 1));
    // The cells go through the same weightsOfCells() as in edited(), so the sum shown belongs to
    // the weights that would be saved. A sum of 0 is hidden.
    const auto weights = weightsOfCells(cells);
    int sum = 0;
    for (int w : weights) sum += w;
    sum_->setText(QString::number(sum));
    sum_->setVisible(sum > 0);
}

void TForm2::autoSetting()
{
    grading_->setText("12");
    // The grid will show each task's item count as its weight, but with this choice cleared
    // edited() stores the weights empty. Tasks with 4, 3 and 5 items show a sum of 12.
    weightOn_->setChecked(false);
    guessing_->setCurrentText(u("Відсутня"));
    // setCurrentText() does not raise activated, so the change is marked by hand.
    guessingTouched_ = true;
    int sum = 0;
    for (int t = 1; t <= test_.tasks; ++t) {
        const int items = test_.items[static_cast<std::size_t>(t)];
        weights_->setCell(t - 1, 1, QString::number(items));
        sum += items;
    }
    showWeights(false);
    sum_->setText(QString::number(sum));
    sum_->setVisible(true);
}

// ---- password -----------------------------------------------------------------

void TForm2::currentTyped(const QString& text)
{
    new_->empty();
    // Compared as text after every change, so a match takes effect without a button, and 0123 does
    // not match 123.
    if (text.toStdString() != currentText_) return;
    current_->setEnabled(false);
    setBase(current_, kSilver);
    new_->setEnabled(true);
    new_->setColour(kLime);
    new_->setFocus(Qt::OtherFocusReason);
    // Withheld until the new password has digits; tabChanged() gives the button back.
    ok_->setEnabled(false);
}

void TForm2::newPasswordChanged()
{
    if (new_->digits.empty()) {
        ok_->setEnabled(false);
        return;
    }
    // An invalid entry is just marked here and stays on show; the replacement waits for
    // tabChanged().
    new_->invalid = !newPasswordValid(new_->digits);
}

// ---- sorting ------------------------------------------------------------------

void TForm2::rangeCountChanged(int count)
{
    const int n = test_.tasks;
    ranges_->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        ranges_->setCell(r, 0, QString::number(r + 1));
        // The outer ends are known, the rest is for the teacher: three ranges over 20 tasks start
        // as 1 to blank, blank to blank, blank to 20.
        ranges_->setCell(r, 1, r == 0 ? QStringLiteral("1") : QString());
        ranges_->setCell(r, 2, r == count - 1 ? QString::number(n) : QString());
    }
    // The old range lines no longer apply, so the strip is drawn without any.
    drawStrip(false);
}

bool TForm2::checkRangesNow()
{
    RangeCells cells;
    for (int r = 0; r < ranges_->rowCount(); ++r) cells.emplace_back(ranges_->cell(r, 1), ranges_->cell(r, 2));
    const auto ranges = checkRanges(cells, test_.tasks);
    // Ranges that fail leave validRanges_ as it was, so linkingChosen() and pressOk() look at the
    // result before relying on it.
    if (ranges) validRanges_ = *ranges;
    return ranges.has_value();
}

void TForm2::rangesChosen()
{
    rangeCount_->setEnabled(true);
    ranges_->setEnabled(true);
    clearLinks_->setEnabled(false);
    scroll_->hide();
    // Choosing to set ranges drops the links made within the old ones, except while the error
    // shows. The label is hidden after this test because the test reads it.
    if (!error_->isVisible()) {
        links_.fill(0);
        drawStrip();
    }
    error_->hide();
}

void TForm2::linkingChosen()
{
    rangeCount_->setEnabled(false);
    ranges_->setEnabled(false);
    // Groups are formed within ranges, so linking cannot start from ranges that fail the check:
    // the choice is cleared and the error shown.
    if (!checkRangesNow()) {
        scroll_->hide();
        linkOn_->group()->setExclusive(false);
        linkOn_->setChecked(false);
        linkOn_->group()->setExclusive(true);
        error_->show();
        return;
    }
    links_.fill(0);
    pending_ = 0;
    scroll_->setValue(1);
    scroll_->show();
    clearLinks_->setEnabled(true);
    drawStrip();
}

void TForm2::taskClicked(int task)
{
    if (!linkOn_->isChecked() || links_[static_cast<std::size_t>(task)] != 0) return;
    // Two clicks make a group: task 3 is held in pending_ and coloured, then a click on task 6
    // hands 3 and 6 to linkGroup() with the valid ranges.
    if (pending_ == 0) {
        pending_ = task;
    } else {
        linkGroup(links_, validRanges_, pending_, task);
        pending_ = 0;
    }
    drawStrip();
}

void TForm2::clearLinks()
{
    links_.fill(0);
    pending_ = 0;
    scroll_->setValue(1);
    drawStrip();
}

void TForm2::drawStrip(bool withRanges)
{
    strip_->draw(test_.tasks, links_, withRanges ? validRanges_ : std::vector<TaskRange>{}, scroll_->value(),
                 pending_);
}

// ---- "Ок" ---------------------------------------------------------------------

TTestSettings TForm2::edited() const
{
    // Starting from base_ keeps whatever the dialog has no control for.
    TTestSettings s = base_;
    for (int m = 0; m < 5; ++m)
        if (modes_[static_cast<std::size_t>(m)]->isChecked()) {
            s.mode = static_cast<TWorkMode>(m);
            s.storedMode = m;
        }
    s.timeLimit = time_->value();
    s.showGrade = grade_->isChecked();
    s.showPercent = percent_->isChecked();
    s.personification = personification_->isChecked();
    s.delay = delay_->isChecked();
    s.noFreeNavigation = noNavigation_->isChecked();
    s.reviewInCompiledOrder = compiledOrder_->isChecked();
    s.gradingSystem = clampedGradingSystem(grading_->text().toInt());
    // A code the list does not name stays in force until the teacher chooses.
    if (guessingTouched_) guessingCodeOf(cp1251Text(guessing_->currentText()), &s.guessingCode);
    // Weights typed or filled in but not selected are not saved.
    s.weights = {};
    if (weightOn_->isChecked()) {
        std::vector<std::string> cells;
        for (int r = 0; r < weights_->rowCount(); ++r) cells.push_back(weights_->cell(r, 1));
        s.weights = weightsOfCells(cells);
    }
    s.sorting = sorting_->isChecked();
    s.ranges = validRanges_;
    s.links = links_;
    // A locked or empty box leaves the password of base_ in force.
    if (new_->isEnabled() && !new_->digits.empty()) s.password = std::stoi(new_->digits);
    return s;
}

void TForm2::pressOk()
{
    // Ranges kept from an older test may not fit it any more: they are set again first.
    if (!checkRangesNow()) {
        ok_->setEnabled(false);
        return;
    }
    // A failed write leaves the dialog open with the entries intact; saved() is sent after a
    // successful write and before the dialog closes.
    if (!writeTestSettings(test_.folder, edited(), test_.tasks)) {
        QMessageBox::warning(this, u("Установки"), u("Не вдалося записати установки тесту."));
        return;
    }
    emit saved();
    accept();
}
