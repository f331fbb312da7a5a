#include "content/test_opening.h"
#include "content/result_name.h"
#include "content/test_loader.h"
#include "core/cp1251.h"
#include "core/files.h"

namespace {

constexpr const char* kNoFreeResultName = "Немає вільного імені для результату: очистіть результати тесту";

} // namespace

TestOpening openTest(const OpenRequest& request, TTest& test, TTestSettings& settings, Random& random,
                     MessagePort* messages, const TestFileBlocks& blocks)
{
    TestOpening opening;
    opening.testName = removeHotkeyMarks(request.menuCaption);
    // The set name comes from the disk as it is; only the menu caption carries hot-key marks.
    opening.folder = baseFolder(request.programFolder) / request.setName / opening.testName;
    settings = TTestSettings::defaults(0, request.defaultPassword);
    files::makeFilesWritable(opening.folder);
    opening.load = readTestFile(opening.folder, test, random, messages, blocks);
    const int n = opening.tasks();
    if (n < 1) return opening;
    settings = TTestSettings::defaults(n, request.defaultPassword);
    readTestSettings(opening.folder, n, request.defaultPassword, settings);
    opening.resultName = chooseFreeResultName(opening.folder, settings.mode, request.runLetter, random);
    // Said now, before a pupil works through a test whose run could not be kept.
    if (opening.resultName.empty() && messages) messages->showMessage(cpText(kNoFreeResultName));
    opening.results = countResults(opening.folder);
    return opening;
}
