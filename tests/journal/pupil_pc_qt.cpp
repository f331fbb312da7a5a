#include "pupil_pc.h"
#include "results/outbox.h"
#include "support/finished_run.h"

#include "core/cp1251.h"

#include <gtest/gtest.h>

PupilPc::PupilPc(std::filesystem::path folder, const std::string& address, quint16 journalPort, RetryBackoff backoff)
    : folder_(std::move(folder)), port_(journalPort), sender_(3000), recorder_(sender_, &retry_, backoff)
{
    options_.sendToServer = true;
    options_.address = {"127", "0", "0", "1"};
    sender_.sendFrom(address);
}

void PupilPc::finishRun(const std::string& resultName, const std::string& pupil)
{
    auto p = finishedControlRun(folder_, port_, resultName, cpText(pupil));
    EXPECT_TRUE(recordAndSend(recorder_, *p, options_)) << resultName;
}

std::size_t PupilPc::waiting() const { return Outbox(outboxFolder(folder_)).waiting().size(); }

bool PupilPc::allDelivered() { return !recorder_.sending() && waiting() == 0 && recorder_.keepUnsent() == 0; }
