// A whole file mapped read-only, for pictures kept between starts: they are
// shown from where they lie instead of being copied into fresh memory, which
// would cost a page fault and a copy for every page of every picture.
#pragma once
#include <QImage>

#include <cstddef>
#include <filesystem>
#include <memory>

class MappedFile {
public:
    // The mapping of a regular file of 1 to maxBytes bytes; nothing when it
    // is missing, of another kind, out of bounds or cannot be mapped.
    static std::shared_ptr<const MappedFile> open(const std::filesystem::path& file, std::size_t maxBytes);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

    // Gives the pages back to the system's file cache: a page read again is
    // brought back from there. Once the whole file has been checked, only
    // the pictures actually drawn then take the program's memory.
    void releasePages() const;
    // The same for the whole pages within the bytes [from, to).
    void releasePages(std::size_t from, std::size_t to) const;

private:
    MappedFile(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    const unsigned char* data_;
    std::size_t size_;
};

// A picture over bytes of the mapping (the caller has checked they lie
// inside it). It and its copies keep the mapping alive; a change to any of
// them copies the pixels first, so the file is never written through.
QImage imageOver(const std::shared_ptr<const MappedFile>& file, std::size_t offset, int width, int height,
                 int bytesPerLine, QImage::Format format);
