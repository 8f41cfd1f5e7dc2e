// A temporary folder with files made by the test, the programs run in it as processes,
// and the little-endian byte strings the resource file is made of.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rsfctest
{

struct Outcome {
    int status = -1; // exit status, or -1 when the program did not exit normally
    std::string out, err;
};

class Workspace
{
public:
    Workspace()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rsfc-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~Workspace()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path Path(const std::string &name) const { return dir / name; }

    void Write(const std::string &name, const std::string &bytes) const
    {
        std::filesystem::create_directories(Path(name).parent_path());
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    std::string Read(const std::string &name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool Exists(const std::string &name) const { return std::filesystem::exists(Path(name)); }

    // Runs `exe` with `args` in the folder, standard input empty; standard output goes to
    // `output` when one is given (such as /dev/full).
    Outcome Start(const std::string &exe, const std::vector<std::string> &args = {},
                  const std::string &output = "") const
    {
        std::string out = output.empty() ? (dir / ".stdout").string() : output;
        std::string err = (dir / ".stderr").string();
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(127);
            int in = open("/dev/null", O_RDONLY);
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in, 0);
            dup2(o, 1);
            dup2(e, 2);
            std::vector<char *> argv{const_cast<char *>(exe.c_str())};
            for (const std::string &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        Outcome run;
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = Read(".stderr");
        std::filesystem::remove(err);
        if (output.empty()) {
            run.out = Read(".stdout");
            std::filesystem::remove(out);
        }
        return run;
    }

    // rsfc on the script `script` written as "main.rsf".
    Outcome Rsfc(const std::string &script) const
    {
        Write("main.rsf", script);
        return Start(RSFC_EXE);
    }

private:
    std::filesystem::path dir;
};

// Little-endian fields, appended in order.
class Bytes
{
public:
    Bytes &u8(unsigned v)
    {
        b += char(v);
        return *this;
    }
    Bytes &i16(int v) { return u8(unsigned(v) & 0xFF).u8((unsigned(v) >> 8) & 0xFF); }
    Bytes &u32(uint32_t v) { return i16(int(v & 0xFFFF)).i16(int(v >> 16)); }
    Bytes &raw(const std::string &s)
    {
        b += s;
        return *this;
    }
    // A directory entry: offset, size, type, the name in 13 bytes.
    Bytes &entry(uint32_t offset, uint32_t size, unsigned type, const std::string &name)
    {
        u32(offset).u32(size).u8(type);
        std::string field = name;
        field.resize(13, '\0');
        return raw(field);
    }
    Bytes &freeEntries(int n) { return raw(std::string(22 * n, '\0')); }
    const std::string &str() const { return b; }
    operator std::string() const { return b; }

private:
    std::string b;
};

// A raw sprite file: width, height, the pixels and whatever follows.
inline std::string SpriteFile(int width, int height, const std::string &pixels)
{
    return Bytes().i16(width).i16(height).raw(pixels);
}

inline std::string Quote(const std::string &text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// The report of a fatal error raised in `module`, at whatever line.
inline std::string ReportPattern(const std::string &module, const std::string &info, const std::string &text)
{
    return "\nFatal Error in " + Quote(module) + " at line [0-9]+\n" +
           (info.empty() ? "" : Quote(info) + ": ") + Quote(text) + "\nMayday! Mayday! I'm going down!!\n\n";
}

} // namespace rsfctest
