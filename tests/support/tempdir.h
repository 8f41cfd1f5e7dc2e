#pragma once
// A fresh directory under the system's temporary folder, removed with its contents.

#include <cstdlib>
#include <filesystem>
#include <string>
#ifdef _WIN32
#include <io.h>
#endif

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "systest-XXXXXX").string();
#ifdef _WIN32
        std::error_code ec;
        if (_mktemp_s(pattern.data(), pattern.size() + 1) == 0 &&
            std::filesystem::create_directory(pattern, ec))
            path_ = pattern;
#else
        if (mkdtemp(pattern.data()))
            path_ = pattern;
#endif
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    bool ok() const
    {
        return !path_.empty();
    }
    std::string File(const std::string &name) const
    {
        return (std::filesystem::path(path_) / name).string();
    }

private:
    std::string path_;
};
