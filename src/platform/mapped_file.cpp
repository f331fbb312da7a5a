#include "platform/mapped_file.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

std::shared_ptr<const MappedFile> MappedFile::open(const std::filesystem::path& file, std::size_t maxBytes)
{
    // Non-blocking, so that a FIFO in the file's place cannot hang the start.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* at = MAP_FAILED;
    const bool fits = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
                      static_cast<std::size_t>(st.st_size) <= maxBytes;
    // The pages come in as they are read: the check of a kept look reads
    // them all on a thread of its own, where the window does not wait.
    if (fits) at = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (at == MAP_FAILED) return nullptr;
    return std::shared_ptr<const MappedFile>(
        new MappedFile(static_cast<const unsigned char*>(at), static_cast<std::size_t>(st.st_size)));
}

void MappedFile::releasePages() const
{
    // Nothing is ever written to the read-only mapping, so the file's own
    // bytes are what comes back.
    ::madvise(const_cast<unsigned char*>(data_), size_, MADV_DONTNEED);
}

void MappedFile::releasePages(std::size_t from, std::size_t to) const
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    from = (std::min(from, size_) + page - 1) / page * page;
    // The last page of the file counts as whole.
    to = std::min(to, size_) == size_ ? size_ : std::min(to, size_) / page * page;
    if (from < to) ::madvise(const_cast<unsigned char*>(data_) + from, to - from, MADV_DONTNEED);
}

MappedFile::~MappedFile()
{
    ::munmap(const_cast<unsigned char*>(data_), size_);
}

namespace {

void releaseMapping(void* info)
{
    delete static_cast<std::shared_ptr<const MappedFile>*>(info);
}

} // namespace

QImage imageOver(const std::shared_ptr<const MappedFile>& file, std::size_t offset, int width, int height,
                 int bytesPerLine, QImage::Format format)
{
    auto* hold = new std::shared_ptr<const MappedFile>(file);
    QImage image(file->data() + offset, width, height, bytesPerLine, format, releaseMapping, hold);
    if (image.isNull()) delete hold;
    return image;
}
