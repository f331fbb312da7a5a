/*
 * Carries three values between the appearance settings and the results code, and joins the address
 * parts into a UTF-8 host name.
 */
#include "results/result_options.h"
#include "core/cp1251.h"

std::string ResultOptions::journalHost() const
{
    // Parts are not checked here: four empty ones still give "...", not an empty name.
    return cp1251::toUtf8(address[0] + "." + address[1] + "." + address[2] + "." + address[3]);
}

ResultOptions resultOptionsOf(const AppearanceSettings& settings)
{
    ResultOptions values;
    values.generalFileName = settings.resultsFile;
    values.sendToServer = settings.server;
    values.address = settings.address;
    return values;
}

ResultOptions readResultOptions(const std::filesystem::path& programFolder, ResultOptions values)
{
    AppearanceSettings inForce;
    inForce.resultsFile = values.generalFileName;
    inForce.server = values.sendToServer;
    inForce.address = values.address;
    return resultOptionsOf(ReadAppearance(programFolder, inForce, true));
}
