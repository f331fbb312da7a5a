// "School.dbs" as the options dialog writes it, for tests that need class
// lists: a class record, then one record per name, class after class.
#pragma once
#include "content/class_lists.h"
#include <filesystem>
#include <string>
#include <vector>

// A class from UTF-8 texts.
SchoolClass schoolClass(int number, const std::string& letter, const std::vector<std::string>& names,
                        const std::string& subgroup = "");

Text classRecord(std::int32_t count, std::int32_t number, TextView letter, TextView subgroup);
Text nameRecord(TextView name);
Text schoolListBytes(const std::vector<SchoolClass>& classes);

// Writes School.dbs into the program folder and, in Decor/decorU.ini, the
// "За списком" switch with the class chosen (letter and subgroup UTF-8).
void installClassLists(const std::filesystem::path& programFolder, const std::vector<SchoolClass>& classes);
void chooseListClass(const std::filesystem::path& programFolder, bool byList, int number,
                     const std::string& letter, const std::string& subgroup = "");
