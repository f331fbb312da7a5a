/*
 * Joins the class chosen in the appearance settings with the class lists to decide whether pupils
 * register by picking a name. The stored texts become a choice, the choice selects a class, and
 * that class's usable names make the registration. Whatever is lacking on the way leaves the
 * default result, with the list switched off.
 */
#include "content/class_registration.h"
#include "core/cp1251.h"
#include "core/files.h"

#include <charconv>

namespace {

int classNumberOf(const Text& text)
{
    // The whole text must be a number from 1 to 12: "12" gives 12, while "", "5a" and "13" give 0.
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc{} && end == text.data() + text.size() && n >= 1 && n <= 12 ? n : 0;
}

// The options keep a blank for "no letter".
Text withoutBlank(Text t)
{
    if (t == " ") t.clear();
    return t;
}

} // namespace

ClassChoice classChoiceOf(const AppearanceSettings& settings)
{
    ClassChoice c;
    c.byList = settings.byList;
    c.number = classNumberOf(settings.classNumber);
    c.letter = withoutBlank(settings.classLetter);
    c.subgroup = withoutBlank(settings.subgroup);
    return c;
}

ClassChoice readClassChoice(const std::filesystem::path& programFolder)
{
    return classChoiceOf(ReadAppearance(programFolder, AppearanceSettings{}, true));
}

const SchoolClass* chosenClass(const std::vector<SchoolClass>& classes, const ClassChoice& choice)
{
    const SchoolClass* sameClass = nullptr;
    const SchoolClass* sameSubgroup = nullptr;
    // Cut to one character because the file stores no more of a subgroup.
    const Text subgroup = choice.subgroup.substr(0, 1);
    // The loop runs to the end so that later matches replace earlier ones. The result points into
    // classes and holds only while that vector is unchanged.
    for (const SchoolClass& c : classes) {
        if (c.number != choice.number || c.letter != choice.letter) continue;
        sameClass = &c;
        if (c.subgroup == subgroup) sameSubgroup = &c;
    }
    return sameSubgroup ? sameSubgroup : sameClass;
}

ClassRegistration classRegistration(const ClassChoice& choice, const std::vector<SchoolClass>& classes)
{
    ClassRegistration r;
    if (!choice.byList) return r;
    const SchoolClass* c = chosenClass(classes, choice);
    if (!c) return r;
    // Saved lists can hold blank names, which a pupil could not pick sensibly.
    for (const Text& name : c->names)
        if (name.find_first_not_of(' ') != Text::npos) r.names.push_back(name);
    if (r.names.empty()) return r;
    r.byList = true;
    r.classNumber = choice.number;
    r.classLetter = choice.letter;
    return r;
}

ClassRegistration loadClassRegistration(const std::filesystem::path& programFolder, MessagePort* messages)
{
    const ClassListsLoad load = loadClassLists(programFolder);
    // A missing file is no failure and shows nothing.
    const bool failed =
        load.file == ClassListsFile::CannotOpen || (load.file == ClassListsFile::Read && load.reading.damaged());
    if (failed && messages) messages->showMessage(cpText("Ошибка открытия файла БД."));
    return classRegistration(readClassChoice(programFolder), load.reading.classes);
}
