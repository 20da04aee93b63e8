#pragma once

// A folder of its own for one test, under the test framework's temporary directory, removed
// with everything in it when the test ends.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace kivo::test {

class TempFolder {
public:
    /// Creates `<temporary directory>/kivo-<stem>-XXXXXX`; fails the test when it cannot.
    explicit TempFolder(const std::string& stem) {
        std::string tmpl = ::testing::TempDir() + "kivo-" + stem + "-XXXXXX";
        if (mkdtemp(tmpl.data()) == nullptr)
            ADD_FAILURE() << "cannot create a temporary folder: " << std::strerror(errno);
        else
            m_path = tmpl;
    }
    ~TempFolder() {
        if (m_path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
        EXPECT_FALSE(ec) << "cannot remove " << m_path << ": " << ec.message();
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    /// The path of `name` inside the folder.
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace kivo::test
