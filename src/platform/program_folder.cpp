#include "platform/program_folder.h"

std::filesystem::path programFolderAtStartup()
{
    std::error_code ec;
    auto here = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : here;
}
