/*
 * Lets the user change the program's look, its options and the class in use, on three tabs of one
 * modal dialog. The constructor builds the widgets once; each opening refills them from the
 * folders on disk and from the program's current settings. OK reads the controls back into a copy
 * of those settings, writes that copy to the program folder and only then announces it with
 * applied(). Hiding the dialog stops what is still running, puts the class choice back and emits
 * closedByUser(). The results file name and the address fields have their keys filtered on the way
 * in, and the name is checked once more as a whole on OK.
 */
#include "admin/appearance_dialog.h"
#include "admin/appearance_dialog_rules.h"
#include "admin/class_list_editor.h"
#include "admin/password_prompt.h"
#include "platform/widget_scale.h"
#include "content/test_sets.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "platform/qt_text.h"
#include "presentation/background_pictures.h"
#include "presentation/colour_theme.h"
#include "results/results_archive.h"
#include "admin/shell_actions.h"

#include <QCheckBox>
#include <QHideEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>

namespace {

// Sizes and positions here are in unscaled design units; the constructor scales the finished
// widget tree in one go.
constexpr int kWidth = 301;
constexpr int kHeight = 400;
// Twelve ticks of 200 ms turn the caption for 2.4 seconds after a tab is chosen, then it rests.
constexpr int kCaptionTicks = 12;
constexpr int kCaptionInterval = 200;

// The caption texts of the three tabs, blanks included: they rotate.
const char* const kCaptions[3] = {"Оформлення ", "Налашування ", "Списки     "};
// The settings keep the effect by its text, not by its place, so the order may change but a
// respelled name no longer matches what was stored. "Нема" is also the fallback in setControls().
const char* const kEffects[] = {"Відрив", "Розчинення", "Жалюзі", "Нема", "В`їзд", "Падіння", "Поява", "Проявлення"};

QLabel* labelAt(QWidget* parent, const char* text, int x, int y)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->move(x, y);
    return l;
}

// The object name matters beyond lookup: the style sheet in recolour() picks out two of these
// boxes by it.
QComboBox* comboAt(QWidget* parent, const char* name, QRect r)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(r);
    return c;
}

QCheckBox* checkAt(QWidget* parent, const char* name, const char* text, int x, int y)
{
    auto* c = new QCheckBox(QString::fromUtf8(text), parent);
    c->setObjectName(name);
    c->move(x, y);
    c->adjustSize();
    return c;
}

// Each item carries its colour index as data, because the place in the list and the index are
// different numbers. chosenSettings() reads the data, and setControls() turns an index back into a
// place.
QComboBox* colourList(QWidget* parent, const char* name, QRect r)
{
    QComboBox* c = comboAt(parent, name, r);
    for (int place = 0; place < 8; ++place) {
        QPixmap swatch(60, 14);
        swatch.fill(textColour(colourIndexAtPlace(place)));
        // A one-pixel outline of 59 by 13 covers exactly the edge of the 60 by 14 swatch. The
        // temporary painter is gone at the end of the statement, before the pixmap is used for the
        // icon.
        QPainter(&swatch).drawRect(0, 0, 59, 13);
        c->addItem(QIcon(swatch), QString(), colourIndexAtPlace(place));
    }
    c->setIconSize(QSize(60, 14));
    return c;
}

QPushButton* boldButton(QWidget* parent, const char* name, QRect r)
{
    auto* b = new QPushButton(QString::fromUtf8("Ж"), parent);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setGeometry(r);
    b->setToolTip(QString::fromUtf8("Жирний шрифт"));
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

void setItems(QComboBox* c, const std::vector<Text>& names)
{
    c->clear();
    for (const Text& n : names) c->addItem(qtText(n));
}

// Selects the item of that text; a name the list does not offer (a picture
// gone from its folder, an unknown effect) shows the one in force instead.
void setText(QComboBox* c, const Text& text, const char* fallback = nullptr)
{
    // The match is exact and minds the case. If neither the text nor the fallback is found, the
    // current item stays, which after a refill is the first one.
    int at = c->findText(qtText(text));
    if (at < 0 && fallback) at = c->findText(QString::fromUtf8(fallback));
    if (at >= 0) c->setCurrentIndex(at);
}

Text textOf(const QComboBox* c) { return cp1251Text(c->currentText()); }

} // namespace

TForm3::TForm3(Program& program, ShellActions& shell, MessagePort& messages, const FontCatalogue& fonts,
               QWidget* owner, double scale)
    : QDialog(owner), program_(program), shell_(shell), messages_(messages)
{
    setObjectName("TForm3");
    setWindowTitle(QString::fromUtf8("Оформлення"));
    setFixedSize(kWidth, kHeight);
    setWindowModality(Qt::ApplicationModal);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName("TabControl1");
    for (const char* t : {"Оформлення", "Налаштування", "Списки"}) tabs_->addTab(QString::fromUtf8(t));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(false);
    tabs_->setGeometry(0, 0, kWidth, 26);
    pages_ = new QStackedWidget(this);
    pages_->setGeometry(0, 28, kWidth, 328);
    auto* look = new QWidget;
    auto* options = new QWidget;
    // Created without a parent, like the two plain pages; addWidget() below makes the stack their
    // owner.
    classes_ = new ClassListEditor(messages_, nullptr);
    pages_->addWidget(look);
    pages_->addWidget(options);
    pages_->addWidget(classes_);
    buildLookTab(look);
    buildOptionsTab(options);

    ok1_ = new QPushButton("OK", this);
    ok1_->setObjectName("BitBtn1");
    ok2_ = new QPushButton("OK", this);
    ok2_->setObjectName("BitBtn2");
    // Both buttons lie on the same spot and do the same work. selectTab() shows one of them, so
    // each keeps its own enabled state.
    for (QPushButton* ok : {ok1_, ok2_}) {
        ok->setGeometry((kWidth - 90) / 2, kHeight - 38, 90, 28);
        connect(ok, &QPushButton::clicked, this, &TForm3::pressOk);
    }
    connect(tabs_, &QTabBar::currentChanged, this, &TForm3::selectTab);
    // pressOk() disables the button that was pressed; a change in the class lists makes it usable
    // again.
    connect(classes_, &ClassListEditor::okWanted, this, &TForm3::enableOk);
    connect(classes_, &ClassListEditor::classDeleted, this, [this] { byList_->setChecked(false); });

    captionTimer_.setInterval(kCaptionInterval);
    connect(&captionTimer_, &QTimer::timeout, this, &TForm3::captionTick);
    // The starting colours. They stay until an OK succeeds, since openAt() does not recolour.
    recolour(QString::fromUtf8("Дощ"));
    // Must follow the building of both tabs, which use design units, and come before the prompt,
    // which is given the scale itself and would otherwise be scaled twice.
    scaleWidgetTree(this, scale);
    // In front of the options, over the row of the results file it guards:
    // the dialog is modal, so a prompt on the main window could not be reached.
    const auto at = [scale](int design) { return scaledLength(design, scale); };
    // At scale 1 the prompt spans y 34 to 70 of the options page, covering the results file row at
    // 40 to 64.
    prompt_ = new PasswordPrompt(options, QRect(0, at(34), at(kWidth), at(36)), scale, fonts);
}

// The effects and themes are fixed lists and are filled here once. The three background boxes stay
// empty until fillLists() reads the folders.
void TForm3::buildLookTab(QWidget* page)
{
    labelAt(page, "Фон програми", 8, 12);
    programBackground_ = comboAt(page, "ComboBox1", QRect(120, 8, 172, 24));
    labelAt(page, "Фон питання", 8, 44);
    questionBackground_ = comboAt(page, "ComboBox2", QRect(120, 40, 172, 24));
    labelAt(page, "Фон відповідей", 8, 76);
    answerBackground_ = comboAt(page, "ComboBox8", QRect(120, 72, 172, 24));
    labelAt(page, "Колір питання", 8, 118);
    questionColour_ = colourList(page, "ColourBox1", QRect(120, 114, 120, 24));
    questionBold_ = boldButton(page, "Button1", QRect(248, 114, 44, 24));
    labelAt(page, "Колір відповідей", 8, 150);
    answerColour_ = colourList(page, "ColourBox2", QRect(120, 146, 120, 24));
    answersBold_ = boldButton(page, "Button2", QRect(248, 146, 44, 24));
    labelAt(page, "Ефект", 8, 192);
    effect_ = comboAt(page, "ComboBox5", QRect(120, 188, 172, 24));
    labelAt(page, "Фон діаграми", 8, 224);
    theme_ = comboAt(page, "ComboBox10", QRect(120, 220, 172, 24));
    for (const char* e : kEffects) effect_->addItem(QString::fromUtf8(e));
    setItems(theme_, colourThemeNames());
    // activated comes from the user's choice only, so setting the index in setControls() leaves
    // the picked colour as it was.
    connect(questionColour_, &QComboBox::activated, this, [this] {
        pickedQuestionColour_ = textColour(questionColour_->currentData().toInt());
    });
}

void TForm3::buildOptionsTab(QWidget* page)
{
    labelAt(page, "Набір тестів", 8, 12);
    testSet_ = comboAt(page, "ComboBox7", QRect(112, 8, 180, 24));
    labelAt(page, "Файл результатів", 6, 44);
    resultsFile_ = comboAt(page, "ComboBox3", QRect(124, 40, 100, 24));
    resultsFile_->setEditable(true);
    // A typed name is only text in the box; Enter does not add it to the list of existing files.
    resultsFile_->setInsertPolicy(QComboBox::NoInsert);
    resultsFile_->lineEdit()->setMaxLength(kResultsFileMaxLength);
    // The box, not its line edit, has the focus and takes the keys: it hands
    // them to the line edit past any filter of the line edit's own.
    resultsFile_->installEventFilter(this);
    clear_ = new QPushButton(QString::fromUtf8("Очистити"), page);
    clear_->setObjectName("Button5");
    clear_->setToolTip(QString::fromUtf8("Очистка файлу"));
    clear_->setGeometry(228, 40, 64, 24);
    connect(clear_, &QPushButton::clicked, this, &TForm3::clearResultsFile);

    server_ = checkAt(page, "CheckBox6", "Сервер", 8, 76);
    // The fields stand 48 apart and are 38 wide. For k = 1 the field starts at 148 and its dot at
    // 141, in the gap after the first field, which ends at 138.
    for (int k = 0; k < 4; ++k) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString("Edit%1").arg(k + 3));
        e->setMaxLength(3);
        e->setGeometry(100 + 48 * k, 74, 38, 24);
        e->installEventFilter(this);
        if (k > 0) labelAt(page, ".", 100 + 48 * k - 7, 80);
        address_[static_cast<std::size_t>(k)] = e;
    }
    sound_ = checkAt(page, "CheckBox1", "Звук", 8, 112);
    desktop_ = checkAt(page, "CheckBox2", "Робочій стіл", 150, 112);
    fullScreen_ = checkAt(page, "CheckBox3", "На весь екран", 8, 140);
    proportional_ = checkAt(page, "CheckBox5", "Пропорційно", 150, 140);
    keyboard_ = checkAt(page, "CheckBox4", "Клавіатура", 8, 168);
    byList_ = checkAt(page, "CheckBox7", "За списком", 150, 168);
    labelAt(page, "Додаткові параметри", 8, 204);
    labelAt(page, "-", 10, 228);
    pointer_ = new QSlider(Qt::Horizontal, page);
    pointer_->setObjectName("TrackBar1");
    pointer_->setRange(0, 3);
    pointer_->setPageStep(1);
    pointer_->setTickPosition(QSlider::TicksBelow);
    pointer_->setToolTip(QString::fromUtf8("Швидкість вказівника"));
    pointer_->setGeometry(24, 224, 180, 28);
    labelAt(page, "+", 210, 228);
    labelAt(page, "Годинник", 8, 268);
    clockFrame_ = checkAt(page, "CheckBox8", "", 112, 266);
    clockFrame_->setToolTip(QString::fromUtf8("Фон годинника"));
    clockColour_ = checkAt(page, "CheckBox9", "", 150, 266);
    clockColour_->setToolTip(QString::fromUtf8("Колір годинника"));

    // Proportional display has a meaning only with full screen, so turning full screen off also
    // clears it. The slot reads place_, which openAt() must therefore set before it touches the
    // controls.
    connect(fullScreen_, &QCheckBox::toggled, this, [this](bool on) {
        proportional_->setEnabled(on && place_.screenWidth != 800 && place_.s == 1.0);
        if (!on) proportional_->setChecked(false);
    });
    // The clock's frame and its colour exclude each other: choosing the frame clears and disables
    // the colour.
    connect(clockFrame_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) clockColour_->setChecked(false);
        clockColour_->setEnabled(!on);
    });
}

// Runs at every opening, so pictures, test sets and results files added meanwhile are offered. It
// leaves the boxes on arbitrary items, and setControls() must follow to select the right ones.
void TForm3::fillLists()
{
    const auto folders = backgroundFolders(program_.programFolder);
    std::vector<Text> program = backgroundNames(folders.programBackgrounds);
    // The built-in backgrounds come after the picture files. "Градієнт" here and "Прозорий" below
    // are the fallbacks of setControls(), so the spellings must agree.
    for (const char* n : {"Градієнт", "Накат", "Прозорий"}) program.push_back(cpText(n));
    setItems(programBackground_, program);
    std::vector<Text> panel = backgroundNames(folders.panelBackgrounds);
    for (const char* n : {"Прозорий", "Пергамент"}) panel.push_back(cpText(n));
    setItems(questionBackground_, panel);
    setItems(answerBackground_, panel);

    testSet_->clear();
    for (const std::string& set : files::subfolders(baseFolder(program_.programFolder)))
        testSet_->addItem(QString::fromStdString(set));
    resultsFile_->clear();
    if (const auto rezult = files::findIgnoringCase(program_.programFolder, "REZULT")) {
        for (const std::string& f : files::regularFiles(*rezult)) {
            const QString name = QString::fromStdString(f);
            // "10A.DB" is listed as "10A". A file called just ".db" would give an empty name and
            // is left out. Without a REZULT folder the list stays empty.
            if (name.size() > 3 && name.endsWith(".db", Qt::CaseInsensitive)) resultsFile_->addItem(name.chopped(3));
        }
    }
}

void TForm3::setControls(const AppearanceSettings& s)
{
    setText(programBackground_, s.programBackground, "Градієнт");
    setText(questionBackground_, s.questionBackground, "Прозорий");
    setText(answerBackground_, s.answerBackground, "Прозорий");
    setText(theme_, colourThemeNamed(s.theme).name);
    setText(effect_, s.effect, "Нема");
    questionColour_->setCurrentIndex(placeOfColourIndex(s.questionColour));
    answerColour_->setCurrentIndex(placeOfColourIndex(s.answerColour));
    questionBold_->setChecked(s.questionBold);
    answersBold_->setChecked(s.answersBold);

    // The set shown comes from the program's loaded sets, not from the settings passed in.
    setText(testSet_, cpText(program_.sets.setName));
    // Sets the text rather than an item, so a name that has no file yet is shown as well.
    resultsFile_->setEditText(qtText(s.resultsFile));
    server_->setChecked(s.server);
    for (std::size_t k = 0; k < 4; ++k) address_[k]->setText(qtText(s.address[k]));
    sound_->setChecked(s.sound);
    fullScreen_->setChecked(s.fullScreen);
    proportional_->setChecked(s.proportional);
    keyboard_->setChecked(s.keyboard);
    byList_->setChecked(s.byList);
    pointer_->setValue(std::clamp(s.pointerSpeed, 0, 3));
    clockFrame_->setChecked(s.clockFrame);
    // The slot on the frame box runs only when its state changes, so the rule that frame and
    // colour exclude each other is applied again here for a box that already had the right value.
    clockColour_->setChecked(s.clockColour && !s.clockFrame);
    clockColour_->setEnabled(!s.clockFrame);

    classes_->load(program_.programFolder);
    if (s.byList) classes_->choose(s.classNumber, s.classLetter, s.subgroup);
}

// The order counts: place_ first, because the full-screen slot reads it while the controls are
// set; then the lists, because the controls are selected by text; then the enabling, which has the
// last word over the slots.
void TForm3::openAt(const AppearanceDialogPlace& place)
{
    place_ = place;
    fillLists();
    ok1_->setEnabled(true);
    ok2_->setEnabled(true);
    const AppearanceSettings& s = program_.appearanceSettings;
    setControls(s);
    // The desktop and the screen modes are for a full-size screen.
    // Once locked, the desktop stays locked until the program ends.
    const bool smallScreen = place.screenWidth == 800 || place.s != 1.0;
    const bool locked = shell_.desktopLocked();
    // A checked box means the desktop stays free; pressOk() locks it when the box is unchecked but
    // enabled.
    desktop_->setChecked(!smallScreen && !locked);
    desktop_->setEnabled(!smallScreen && !locked);
    // Set outright, since the full-screen slot does not run if the box already had the stored
    // state.
    proportional_->setEnabled(!smallScreen && s.fullScreen);
    fullScreen_->setEnabled(place.screenWidth != 800);

    // Centres the dialog over the task area, which begins 45 design units from the window's left
    // edge. With the window at 0, sx = 1, an area 701 wide and a dialog of 301, left is 45 + 200 =
    // 245.
    const int left = place.mainWindow.left() + qRound(45 * place.sx) + (place.taskAreaWidth - width()) / 2;
    move(left, place.mainWindow.top() + qRound(75 * place.sy));
    tabs_->setCurrentIndex(1);
    // Called directly because the tab bar signals only a change of index. When the dialog was last
    // left on this tab, nothing else would reset the buttons and the caption.
    selectTab(1);
    show();
    raise();
    activateWindow();
}

// Reached both from the tab bar's signal and from openAt(). Setting the tab bar's index below
// calls it again through the signal, but by then the index matches and the nesting ends there.
void TForm3::selectTab(int tab)
{
    if (tab < 0 || tab > 2) return;
    // The password prompt belongs to the options page, so leaving that page ends the question.
    if (tab != 1) prompt_->dismiss();
    if (tabs_->currentIndex() != tab) tabs_->setCurrentIndex(tab);
    pages_->setCurrentIndex(tab);
    ok1_->setVisible(tab == 0);
    ok2_->setVisible(tab != 0);
    caption_ = QString::fromUtf8(kCaptions[tab]);
    captionTicks_ = 0;
    setWindowTitle(caption_);
    // Starting a running timer restarts it, so a newly chosen tab gets its full twelve ticks.
    captionTimer_.start();
}

// Counts first, so the first tick shows the caption turned by one place and the twelfth stops the
// timer after a last turn.
void TForm3::captionTick()
{
    if (++captionTicks_ >= kCaptionTicks) captionTimer_.stop();
    setWindowTitle(rotatedCaption(caption_, captionTicks_));
}

void TForm3::enableOk()
{
    ok1_->setEnabled(true);
    ok2_->setEnabled(true);
}

// Starts from a copy of the current settings, so a field without a control here keeps its value.
// The program's own settings are not touched.
AppearanceSettings TForm3::chosenSettings() const
{
    AppearanceSettings s = program_.appearanceSettings;
    s.testSet = textOf(testSet_);
    s.programBackground = textOf(programBackground_);
    s.questionBackground = textOf(questionBackground_);
    s.answerBackground = textOf(answerBackground_);
    s.theme = textOf(theme_);
    s.clockFrame = clockFrame_->isChecked();
    s.clockColour = clockColour_->isChecked();
    s.effect = textOf(effect_);
    s.sound = sound_->isChecked();
    s.pointerSpeed = pointer_->value();
    s.keyboard = keyboard_->isChecked();
    s.questionColour = questionColour_->currentData().toInt();
    s.answerColour = answerColour_->currentData().toInt();
    s.resultsFile = textOf(resultsFile_);
    s.fullScreen = fullScreen_->isChecked();
    s.proportional = proportional_->isChecked();
    s.questionBold = questionBold_->isChecked();
    s.answersBold = answersBold_->isChecked();
    for (std::size_t k = 0; k < 4; ++k) s.address[k] = cp1251Text(address_[k]->text());
    s.server = server_->isChecked();
    s.byList = byList_->isChecked();
    s.classNumber = classes_->classNumber();
    s.classLetter = classes_->classLetter();
    s.subgroup = classes_->subgroup();
    return s;
}

void TForm3::pressOk()
{
    // A name no file can have (pasted, or kept from a hand-made settings
    // file) is refused before anything is written.
    if (const Text name = textOf(resultsFile_); !usableResultsFileName(name)) {
        messages_.showMessage(unusableResultsFileNameMessage(name));
        resultsFile_->setFocus();
        return;
    }
    // Disabling the box after locking keeps a later OK from locking again.
    if (!desktop_->isChecked() && desktop_->isEnabled()) {
        shell_.lockDesktop();
        desktop_->setEnabled(false);
    }
    classes_->showChosenClass();
    // Listing by class needs names. With an empty class the option is dropped and the class number
    // and letter are blanked; this must precede chosenSettings(), which reads both the box and the
    // editor.
    if (classes_->namesEmpty()) {
        byList_->setChecked(false);
        classes_->choose("", " ", classes_->subgroup());
    }
    // On failure the method returns before applied() is emitted and leaves the OK button enabled,
    // so the user can try again.
    if (!WriteAppearance(program_.programFolder, chosenSettings())) {
        messages_.showMessage(cpText("Помилка введення-виведення: налаштування не збережено."));
        return;
    }
    // sender() is the OK button clicked. It stays disabled until the class editor asks for it or
    // the dialog is opened again; the look tab's button also comes back on hiding.
    if (QPushButton* pressed = qobject_cast<QPushButton*>(sender())) pressed->setEnabled(false);
    emit applied();
    recolour(theme_->currentText());
}

// A theme without dialog colours leaves the present ones in force. dialogColour_ is kept as well,
// because clearResultsFile() paints the prompt's strip with it.
void TForm3::recolour(const QString& theme)
{
    const auto c = dialogColoursFor(theme);
    if (!c) return;
    dialogColour_ = c->dialog;
    const auto rgb = [](const QColor& q) { return QString("rgb(%1,%2,%3)").arg(q.red()).arg(q.green()).arg(q.blue()); };
    // The numbers follow the argument list, not the order in the text: %3 is the selected tab and
    // %4 the others. The last two rules name single boxes and so outrank the general one for combo
    // boxes.
    setStyleSheet(QString("TForm3, QStackedWidget > QWidget { background: %1; }"
                          "QTabBar { background: %2; }"
                          "QTabBar::tab { background: %4; padding: 4px; }"
                          "QTabBar::tab:selected { background: %3; }"
                          "QPlainTextEdit { background: %5; }"
                          "QComboBox { background: %6; }"
                          "QCheckBox:disabled { color: rgb(112,112,112); }"
                          "QComboBox#ComboBox7 { background: rgb(250,175,150); }"
                          "QComboBox#ComboBox3 { background: rgb(250,250,175); }")
                      .arg(rgb(c->dialog), rgb(c->tabStrip), rgb(c->selectedTab), rgb(c->otherTabs),
                           rgb(c->namesList), rgb(c->dropDowns)));
}

// The general results file belongs to the installation, not to a test (the
// dialog opens while no test is), so its clearing asks the installation's
// password; an installation without one asks nothing.
void TForm3::clearResultsFile()
{
    const Text name = textOf(resultsFile_);
    if (name.empty()) return;
    const int password = program_.installation.defaultPassword;
    if (password <= 0) {
        archiveResultsFile(name);
        return;
    }
    QImage strip(prompt_->size(), QImage::Format_RGB32);
    strip.fill(dialogColour_);
    // The name is captured by value, so what gets archived is the file named when the button was
    // pressed, even if the box has changed by the time the password is given.
    prompt_->ask("install.ini", password, strip, [this, name] { archiveResultsFile(name); });
}

// When nothing was moved, the box and its list stay as they are and no message appears.
void TForm3::archiveResultsFile(const Text& name)
{
    const ArchiveOutcome out = archiveGeneralResults(program_.programFolder, name, currentLocalTime());
    if (!out.moved) return;
    const int at = resultsFile_->findText(qtText(name));
    if (at >= 0) resultsFile_->removeItem(at);
    // Cleared after the removal, which can itself put another item's text into the box. A typed
    // name that is not in the list only needs this line.
    resultsFile_->setEditText(QString());
    // The message names the folder relative to the program folder: with the program in /p and the
    // file at /p/a/b/x.db it shows "a/b".
    const std::string folder = out.archived.parent_path().lexically_relative(program_.programFolder).string();
    messages_.showMessage(cpText("Файл результатів перенесено до архіву: " + folder));
}

// Returns true when the key is used up here and false when the field should handle it. Digits are
// inserted by hand so that the focus can move on at the right moment.
bool TForm3::addressKey(int field, QKeyEvent* key)
{
    const QString t = key->text();
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab || t.isEmpty()) return false;
    if (t.size() != 1 || !t[0].isDigit()) return true;
    QLineEdit* e = address_[static_cast<std::size_t>(field)];
    if (e->text().size() >= 3 && !e->hasSelectedText()) return true;
    // Measured before the insertion: "19" and a typed "2" make three digits, and the focus goes to
    // the next field. The last field has none to go to.
    const bool moveOn = e->text().size() == 2;
    e->insert(t);
    if (moveOn && field < 3) address_[static_cast<std::size_t>(field + 1)]->setFocus();
    return true;
}

// Handles typed characters one at a time and may replace one with the form a file name takes;
// false lets the box process the key as usual. The name as a whole is checked in pressOk().
bool TForm3::resultsFileKey(QKeyEvent* key)
{
    const QString t = key->text();
    if (t.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    if (t.size() != 1) return true;
    const auto c = resultsFileCharacter(t[0]);
    if (!c) return true;
    if (*c != t[0]) {
        resultsFile_->lineEdit()->insert(QString(*c));
        return true;
    }
    return false;
}

// Only the results file box and the four address fields have this filter installed. Their key
// presses go to the two methods above, whose true stops the key from reaching the widget.
bool TForm3::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == resultsFile_) return resultsFileKey(key);
        for (int k = 0; k < 4; ++k)
            if (watched == address_[static_cast<std::size_t>(k)]) return addressKey(k, key);
    }
    return QDialog::eventFilter(watched, event);
}

// Runs however the dialog is hidden. The class choice returns to the program's settings here,
// while the other controls keep their state until openAt() sets them again.
void TForm3::hideEvent(QHideEvent* event)
{
    captionTimer_.stop();
    prompt_->dismiss();
    ok1_->setEnabled(true);
    const AppearanceSettings& s = program_.appearanceSettings;
    classes_->choose(s.classNumber, s.classLetter, s.subgroup);
    emit closedByUser();
    QDialog::hideEvent(event);
}
