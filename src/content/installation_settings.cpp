/*
 * Reads "Decor/install.ini" over the defaults of the struct, so that a missing or out-of-range
 * number leaves its default in force.
 */
#include "content/installation_settings.h"
#include "core/ini_file.h"

InstallationSettings InstallationSettings::load(const std::filesystem::path& programFolder)
{
    InstallationSettings s;
    const IniFile ini = IniFile::load(programFolder / "Decor" / "install.ini");
    const int password = ini.readInteger("install", "password", 0);
    if (password > 0 && password <= 99999) s.defaultPassword = password;
    s.baseCode = ini.readString("install", "baseCode", s.baseCode);
    s.subjectLetter = ini.readString("install", "subjectLetter", s.subjectLetter);
    const int port = ini.readInteger("install", "journalPort", s.journalPort);
    // Port 0 and values above 65535 are refused; 70000 would leave 62.
    if (port > 0 && port < 65536) s.journalPort = port;
    return s;
}
