#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

namespace vidorka {

// The system calls that put user data on disk. Every save goes through the one instance that
// fileOps() returns, so a test can fail any call, or end the process there, and see what the
// save leaves behind.
class FileOps
{
public:
    enum class Call
    {
        Create,
        Write,
        Sync,
        Close,
        Rename,
        Remove
    };
    static constexpr int CallKinds = 6;

    virtual ~FileOps() = default;
    // Each returns 0 or the errno value of the failure.
    virtual int create(const QByteArray& path, int mode, int& fd);
    // Writes at offset; written says how much went out (possibly less than size).
    virtual int write(int fd, const char* data, qint64 size, qint64 offset, qint64& written);
    virtual int sync(int fd);
    virtual int close(int fd);
    virtual int rename(const QByteArray& from, const QByteArray& to);
    virtual int remove(const QByteArray& path);
};

FileOps& fileOps();
// Replaces the calls until called again with nullptr (tests only).
void setFileOps(FileOps* ops);

// The system's text for an errno value ("No space left on device").
QString systemErrorText(int error);

// Writes a file beside its target and puts it in place only when it is complete and on the disk:
// until commit() the target is untouched, and a failure or a crash at any moment leaves either the
// old file or the new one, never a mix. Random access, so the compound-file writer can seek.
class SafeFile final : public QIODevice
{
public:
    explicit SafeFile(const QString& path);
    ~SafeFile() override;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Only WriteOnly is supported.
    bool open(OpenMode mode) override;
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancelWriting();
    // The errno value of the first failure, 0 if none.
    int error() const { return m_error; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool flushBuffer();
    bool fail(int error);
    void discard();
    void closeDevice();

    QString m_target;
    QByteArray m_temp;
    int m_fd = -1;
    int m_error = 0;
    qint64 m_size = 0;
    QByteArray m_buffer;
    qint64 m_bufferStart = 0;
};

// The whole of bytes as path, through SafeFile. False and the system's reason on failure.
bool writeFileSafely(const QString& path, QByteArrayView bytes, QString* error = nullptr);

} // namespace vidorka
