// A fresh folder under the system's temporary folder for one test, removed
// afterwards. Fixtures write the files a test needs into it.
#pragma once
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes bytes to dir / relative, creating the folders on the way.
    std::filesystem::path write(const std::filesystem::path& relative, const std::string& bytes) const;

    std::filesystem::path dir;
};

// The same folder outside a fixture (for helpers that build installations).
std::filesystem::path makeTempFolder(const std::string& tag);
