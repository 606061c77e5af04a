#pragma once
// Files kept in tests/fixtures because they once broke a load, copied beside
// the test programs by the build.
#include <string>
#include <vector>

// Full paths of every kept picture file beneath the fixtures folder (its notes left out),
// subfolder's files in the file system's search order.
std::vector<std::string> KeptFixtureFiles(const char* subfolder);
