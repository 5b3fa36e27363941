#pragma once

#include "core/FileOps.h"

#include <array>
#include <optional>

namespace vidorka::test {

// Counts the file calls of every save while it is alive, and fails one of them: the n-th call of
// a kind returns an errno value, or ends the process there as a crash would.
class FileFaults final : public FileOps
{
public:
    struct Fault
    {
        Call call = Call::Write;
        int n = 1;
        int error = 0;    // returned instead of making the call
        bool cut = false; // _exit(CutExitCode) instead
    };
    static constexpr int CutExitCode = 86;

    explicit FileFaults(std::optional<Fault> fault = std::nullopt);
    ~FileFaults() override;
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;

    int count(Call call) const { return m_counts[std::size_t(call)]; }
    bool fired() const { return m_fired; }

    int create(const QByteArray& path, int mode, int& fd) override;
    int write(int fd, const char* data, qint64 size, qint64 offset, qint64& written) override;
    int sync(int fd) override;
    int close(int fd) override;
    int rename(const QByteArray& from, const QByteArray& to) override;
    int remove(const QByteArray& path) override;

private:
    // The error to return for this call, 0 to make it.
    int hit(Call call);

    std::optional<Fault> m_fault;
    std::array<int, FileOps::CallKinds> m_counts{};
    bool m_fired = false;
};

const char* callName(FileOps::Call call);

} // namespace vidorka::test
