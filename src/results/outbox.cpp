/*
 * Stores messages as numbered files and sends them one at a time. deliver opens a pass, next picks
 * the lowest-numbered file not set aside, and the sender's callback lands in delivered, which
 * calls next again until passEnded closes the pass and, after a failure, arms the retry timer if
 * there is one. Messages that could not be written wait in unkept_ and go out after the files.
 * While busy_ is set no second pass starts.
 */
#include "results/outbox.h"
#include "core/files.h"
#include "results/journal_message.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <random>

namespace {

constexpr std::string_view kExtension = ".msg";
constexpr std::string_view kSent = ".sent";
// Names another PC took at the same moment are drawn again this often.
constexpr int kNameDraws = 16;

// "00000042.msg" and "00000042-1f3a9c2e.msg" -> 42; 0 for any other name.
long long sequenceOf(const std::string& name)
{
    // A name that is only the extension gives 0, and so does one with the sent suffix, which no
    // longer ends in ".msg".
    if (name.size() <= kExtension.size() || !std::string_view(name).ends_with(kExtension)) return 0;
    const std::size_t digits = std::min(name.find('-'), name.size() - kExtension.size());
    long long n = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + digits, n);
    // The whole stretch before the dash must be digits: "12a.msg" and a number too large for long
    // long both give 0.
    return (digits > 0 && ec == std::errc{} && end == name.data() + digits) ? n : 0;
}

} // namespace

std::vector<std::filesystem::path> Outbox::waiting() const
{
    std::vector<std::pair<long long, std::string>> found;
    for (const std::string& name : files::regularFiles(folder_))
        if (const long long n = sequenceOf(name); n > 0) found.emplace_back(n, name);
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> paths;
    for (const auto& f : found) paths.push_back(folder_ / f.second);
    return paths;
}

bool Outbox::put(const Text& message) const
{
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    std::random_device entropy;
    for (int draw = 0; draw < kNameDraws; ++draw) {
        // Counted afresh for each draw, since a taken name may mean another PC has added files:
        // with 41 and 42 waiting, the new name starts with 00000043.
        long long last = 0;
        for (const std::string& name : files::regularFiles(folder_)) last = std::max(last, sequenceOf(name));
        char name[48];
        std::snprintf(name, sizeof name, "%08lld-%08x%s", last + 1, static_cast<unsigned>(entropy()),
                      kExtension.data());
        switch (files::writeNew(folder_ / name, message)) {
        case files::NewFile::Written: return true;
        case files::NewFile::Failed: return false;
        case files::NewFile::Taken: break;
        }
    }
    return false;
}

bool Outbox::markSent(const std::filesystem::path& message) const
{
    std::error_code ec;
    if (std::filesystem::remove(message, ec) || !std::filesystem::exists(std::filesystem::symlink_status(message, ec)))
        return true; // gone, or another PC sharing the outbox sent it first
    std::filesystem::path sent = message;
    sent += kSent;
    std::filesystem::rename(message, sent, ec);
    return !ec;
}

OutboxDelivery::~OutboxDelivery()
{
    if (retry_) retry_->cancel();
}

void OutboxDelivery::deliver(const Outbox& outbox, const JournalEndpoint& to, const Text* unkept)
{
    if (unkept) unkept_.push_back(*unkept);
    folder_ = outbox.folder();
    to_ = to;
    // A running pass needs no restart: next reads folder_, to_ and unkept_ anew at each step.
    if (busy_) return;
    busy_ = true;
    if (retry_) retry_->cancel();
    skipped_.clear();
    storeUnkept();
    next();
}

void OutboxDelivery::storeUnkept()
{
    const Outbox outbox(folder_);
    while (!unkept_.empty() && outbox.put(unkept_.front())) unkept_.pop_front();
}

std::size_t OutboxDelivery::keepUnkept()
{
    if (!folder_.empty()) storeUnkept();
    return unkept_.size();
}

void OutboxDelivery::next()
{
    for (const std::filesystem::path& file : Outbox(folder_).waiting()) {
        if (sentButKept_.count(file) || skipped_.count(file)) continue;
        const auto message = files::read(file, {kMaxJournalMessage, false});
        if (!message) {
            skipped_.insert(file);
            continue;
        }
        sender_.send(to_, *message, [this, file](bool ok) { delivered(ok, file); });
        return;
    }
    if (!unkept_.empty()) {
        sender_.send(to_, unkept_.front(), [this](bool ok) { delivered(ok, {}); });
        return;
    }
    // A file that could not be read makes the pass count as failed, so a retry timer brings it up
    // again.
    passEnded(skipped_.empty());
}

void OutboxDelivery::delivered(bool ok, const std::filesystem::path& file)
{
    if (!ok) return passEnded(false);
    // An empty path stands for the front message in memory.
    if (file.empty()) unkept_.pop_front();
    else if (!Outbox(folder_).markSent(file)) sentButKept_.insert(file);
    next();
}

void OutboxDelivery::passEnded(bool everythingDelivered)
{
    // Cleared before the timer is armed, because the deliver it calls would return early while
    // busy_ is set.
    busy_ = false;
    if (everythingDelivered) {
        failedPasses_ = 0;
        return;
    }
    ++failedPasses_;
    if (retry_)
        retry_->callAfter(backoff_.delayAfter(failedPasses_), [this] { deliver(Outbox(folder_), to_); });
}
