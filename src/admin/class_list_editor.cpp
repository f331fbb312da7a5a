/*
 * Edits the names list of one school class at a time, working on classes_, which load() reads from
 * the program folder. A choice in the number or letter drop-down looks the class up there and
 * fills the names box; typing in that box decides whether the two buttons can be pressed. The
 * widgets emit the same signals for changes made by code as for those made by the user, so
 * filling_ is raised around the former to keep the handlers quiet. load() has to come first, as it
 * sets the folder that saving and deleting write to.
 */
#include "admin/class_list_editor.h"
#include "core/cp1251.h"
#include "platform/qt_text.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The first entry is a space and stands for no letter, so classLetter() gives " " and not an empty
// text in that case.
const char* const kLetters[] = {" ", "А", "Б", "В", "Г", "Д"};

QLabel* labelAt(QWidget* parent, const char* text, int x, int y)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->move(x, y);
    return l;
}

} // namespace

ClassListEditor::ClassListEditor(MessagePort& messages, QWidget* parent) : QWidget(parent), messages_(messages)
{
    labelAt(this, "Номер", 8, 4);
    labelAt(this, "Буква", 80, 4);
    labelAt(this, "Підгрупа", 150, 4);
    number_ = new QComboBox(this);
    number_->setObjectName("ComboBox4");
    // The empty first entry means no class number; number() reads it as 0.
    number_->addItem(QString());
    for (int n = 1; n <= 12; ++n) number_->addItem(QString::number(n));
    number_->setGeometry(8, 22, 64, 24);
    letter_ = new QComboBox(this);
    letter_->setObjectName("ComboBox11");
    for (const char* l : kLetters) letter_->addItem(QString::fromUtf8(l));
    letter_->setGeometry(80, 22, 60, 24);
    subgroup_ = new QComboBox(this);
    subgroup_->setObjectName("ComboBox12");
    subgroup_->setGeometry(150, 22, 80, 24);
    // The drop-downs are chosen with the mouse only.
    for (QComboBox* c : {number_, letter_, subgroup_}) {
        c->setFocusPolicy(Qt::ClickFocus);
        c->installEventFilter(this);
    }

    labelAt(this, "Клас", 8, 52);
    names_ = new QPlainTextEdit(this);
    names_->setObjectName("Memo1");
    names_->setGeometry(8, 70, 282, 214);
    // The filter sees a key before the names box does, so it can swallow the key.
    names_->installEventFilter(this);
    save_ = new QPushButton(QString::fromUtf8("Зберегти список"), this);
    save_->setObjectName("Button3");
    save_->setGeometry(8, 292, 136, 28);
    delete_ = new QPushButton(QString::fromUtf8("Вилучити список"), this);
    delete_->setObjectName("Button4");
    delete_->setGeometry(154, 292, 136, 28);

    // Without the filling_ test, choose() would start a lookup halfway through, with the new
    // number and still the old letter.
    connect(number_, &QComboBox::currentIndexChanged, this, [this] { if (!filling_) numberChosen(); });
    connect(letter_, &QComboBox::currentIndexChanged, this, [this] { if (!filling_) letterChosen(); });
    connect(names_, &QPlainTextEdit::textChanged, this, [this] { if (!filling_) namesChanged(); });
    connect(save_, &QPushButton::clicked, this, &ClassListEditor::save);
    connect(delete_, &QPushButton::clicked, this, &ClassListEditor::remove);
}

void ClassListEditor::load(const std::filesystem::path& programFolder)
{
    programFolder_ = programFolder;
    classes_ = loadClassLists(programFolder).reading.classes;
    fillSubgroups();
    choose("", " ", "");
}

// Rebuilds the list from classes_ and selects the former text again if it is still there;
// otherwise the empty first entry stays selected.
void ClassListEditor::fillSubgroups()
{
    const QString kept = subgroup_->currentText();
    filling_ = true;
    subgroup_->clear();
    subgroup_->addItem(QString());
    // Class 7 with letter "А" is listed as "7А"; with no letter the space is trimmed away and "7"
    // remains.
    for (const SchoolClass& c : classes_)
        subgroup_->addItem(QString::number(c.number) + qtText(c.letter.empty() ? Text(" ") : c.letter).trimmed());
    subgroup_->setCurrentText(kept);
    filling_ = false;
}

// Sets the three drop-downs without waking their handlers, then does a single lookup for the
// finished choice.
void ClassListEditor::choose(const Text& number, const Text& letter, const Text& subgroup)
{
    filling_ = true;
    number_->setCurrentText(qtText(number));
    letter_->setCurrentText(qtText(letter.empty() ? Text(" ") : letter));
    const QString sub = qtText(subgroup);
    // A subgroup missing from the list is added so that it can be selected; the next
    // fillSubgroups() drops it again unless a class yields the same text.
    if (subgroup_->findText(sub) < 0) subgroup_->addItem(sub);
    subgroup_->setCurrentText(sub);
    filling_ = false;
    const int at = findClass(classes_, this->number(), classLetter());
    // A negative position means that no such class is stored, and the names box is emptied.
    setNames(at >= 0 ? classes_[static_cast<std::size_t>(at)].names : std::vector<Text>());
    // The box now shows what is stored, so there is nothing to save until the user types.
    save_->setEnabled(false);
    delete_->setEnabled(this->number() > 0 && !namesEmpty());
}

Text ClassListEditor::classNumber() const { return cp1251Text(number_->currentText()); }
Text ClassListEditor::classLetter() const { return cp1251Text(letter_->currentText()); }
Text ClassListEditor::subgroup() const { return cp1251Text(subgroup_->currentText()); }
int ClassListEditor::number() const { return number_->currentText().toInt(); }

// Drops the empty lines at the end but keeps those between names: "a", "", "b", "", "" gives three
// entries.
std::vector<Text> ClassListEditor::lines() const
{
    std::vector<Text> out;
    for (const QString& l : names_->toPlainText().split('\n')) out.push_back(cp1251Text(l));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

bool ClassListEditor::namesEmpty() const { return names_->toPlainText().trimmed().isEmpty(); }

// filling_ keeps namesChanged() from treating a list put in by code as the user's typing, which
// would enable the buttons.
void ClassListEditor::setNames(const std::vector<Text>& names)
{
    QStringList l;
    for (const Text& n : names) l << qtText(n);
    filling_ = true;
    names_->setPlainText(l.join('\n'));
    filling_ = false;
}

void ClassListEditor::numberChosen() { lookUp(true); }
void ClassListEditor::letterChosen() { lookUp(false); }

void ClassListEditor::lookUp(bool numberChange)
{
    const int at = findClass(classes_, number(), classLetter());
    setNames(at >= 0 ? classes_[static_cast<std::size_t>(at)].names : std::vector<Text>());
    // Choosing a number sets both buttons by whether the class is stored; choosing a letter leaves
    // them as they were.
    if (numberChange) {
        save_->setEnabled(at >= 0);
        delete_->setEnabled(at >= 0);
    }
}

void ClassListEditor::showChosenClass() { lookUp(false); }

void ClassListEditor::namesChanged()
{
    // A list can be saved only under a class number and with at least one character that is not
    // white space.
    const bool usable = !namesEmpty() && number() > 0;
    save_->setEnabled(usable);
    delete_->setEnabled(usable);
}

void ClassListEditor::save()
{
    const std::vector<Text> names = namesToSave(lines());
    // The box is refilled with the names as namesToSave() returns them, so the user sees exactly
    // what is being saved.
    setNames(names);
    save_->setEnabled(false);
    SchoolClass c;
    c.number = number();
    c.letter = classLetter();
    // At most the first character is kept; with no subgroup chosen the result is empty.
    c.subgroup = subgroup().substr(0, 1);
    c.names = names;
    if (!saveClass(programFolder_, classes_, c))
        messages_.showMessage(cpText("Помилка введення-виведення: списки класів не збережено."));
    fillSubgroups();
}

void ClassListEditor::remove()
{
    // On failure the choice and the names stay on screen, so the user can try again.
    if (!deleteClass(programFolder_, classes_, number(), classLetter())) {
        messages_.showMessage(cpText("Помилка введення-виведення: списки класів не змінено."));
        return;
    }
    // Sent before the choice is reset, so a directly connected slot can still read which class was
    // deleted.
    emit classDeleted();
    fillSubgroups();
    choose("", " ", "");
    delete_->setEnabled(false);
}

// Returning true swallows the key, so the widget never receives it.
bool ClassListEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched != names_) return true; // the drop-downs take no keys
    // With no class number chosen the names would belong to no class, so typing is blocked.
    if (number() == 0) return true;
    if (key->text() == "+") {
        emit okWanted();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
