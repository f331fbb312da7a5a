#include "results/outbox.h"
#include "core/files.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

constexpr const char* kExtension = ".msg";

// "00000042.msg" -> 42; 0 for any other name.
long long sequenceOf(const std::string& name)
{
    const std::size_t digits = name.size() >= 4 ? name.size() - 4 : 0;
    if (digits == 0 || name.compare(digits, 4, kExtension) != 0) return 0;
    long long n = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + digits, n);
    return (ec == std::errc{} && end == name.data() + digits) ? n : 0;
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
    long long last = 0;
    for (const std::string& name : files::regularFiles(folder_)) last = std::max(last, sequenceOf(name));
    char name[40];
    std::snprintf(name, sizeof name, "%08lld%s", last + 1, kExtension);
    return files::writeAtomic(folder_ / name, message);
}

void OutboxDelivery::deliver(const Outbox& outbox, const JournalEndpoint& to, const Text* unkept)
{
    if (unkept) unkept_.push_back(*unkept);
    if (busy_) return;
    busy_ = true;
    folder_ = outbox.folder();
    to_ = to;
    next();
}

void OutboxDelivery::next()
{
    const auto waiting = Outbox(folder_).waiting();
    if (!waiting.empty()) {
        const std::filesystem::path file = waiting.front();
        const auto message = files::read(file);
        if (!message) {
            busy_ = false;
            return;
        }
        sender_.send(to_, *message, [this, file](bool ok) { delivered(ok, file); });
        return;
    }
    if (!unkept_.empty()) {
        sender_.send(to_, unkept_.front(), [this](bool ok) { delivered(ok, {}); });
        return;
    }
    busy_ = false;
}

void OutboxDelivery::delivered(bool ok, const std::filesystem::path& file)
{
    if (ok) {
        if (file.empty()) {
            unkept_.pop_front();
        } else {
            std::error_code ec;
            // A message that cannot be taken out would go out again and again.
            if (!std::filesystem::remove(file, ec)) ok = false;
        }
    }
    if (!ok) {
        busy_ = false;
        return;
    }
    next();
}
