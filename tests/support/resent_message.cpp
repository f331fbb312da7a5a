/*
 * Opens the installed test into a fresh Program, reads the named result back against it and builds
 * the journal message marked as a resend. Nothing is sent here; the caller gets the bytes.
 */
#include "support/resent_message.h"
#include "content/test_opening.h"
#include "formats/test_file.h"
#include "results/journal_message.h"
#include "results/recorded_result.h"
#include "session/program.h"

#include <memory>

Text resentMessage(const std::filesystem::path& programFolder, const std::string& set, const std::string& test,
                   const std::string& result)
{
    auto p = std::make_unique<Program>();
    p->programFolder = programFolder;
    OpenRequest request;
    request.programFolder = programFolder;
    request.setName = set;
    request.menuCaption = test;
    const TestOpening opening = openTest(request, p->test, p->settings, p->random, nullptr, registeredBlocks());
    if (opening.failed()) return {};
    // The name and folder come from the opening, so this has to follow it.
    p->sets.setName = set;
    p->sets.testName = opening.testName;
    p->sets.testFolder = opening.folder;
    // Messages raised while reading are collected here and dropped.
    RecordedMessages messages;
    const auto recorded = recordedResult(*p, result, messages);
    return recorded ? buildJournalMessage(*recorded, SendKind::Resend) : Text();
}
