/*
 * Creates per-test scratch folders with mkdtemp and removes them recursively when the object is
 * destroyed, plus byte-exact helpers to read, write and check files.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace rv::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rv-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so the buffer must be writable; afterwards it holds
    // the name of the created folder.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool fileExists(const std::string &path) {
    return std::filesystem::exists(path);
}

} // namespace rv::test
