#pragma once

#include <QByteArray>
#include <QString>

namespace vidorka::sync {

// The multipart/form-data body of one web-service request, built field by field. Any thread; one
// owner.
class MultipartData final
{
public:
    MultipartData();

    // A text field sent as 8bit, utf-8.
    void addField(const QString& name, const QString& value);
    // A file part (a poster) with its file name and content type.
    void addFile(const QString& name, const QString& fileName, const QByteArray& contentType,
                 const QByteArray& bytes);

    // Room for this many bytes of parts, when the caller knows roughly how much will come.
    void reserve(qsizetype bytes);

    QByteArray body() const;
    // "multipart/form-data; boundary=..."
    QByteArray contentType() const;
    const QByteArray& boundary() const { return m_boundary; }
    bool isEmpty() const { return m_parts.isEmpty(); }

private:
    QByteArray m_boundary;
    QByteArray m_parts;
};

// Pridat_udaj (add a field): appends the text field nazev = hodnota to MPData.
void Pridat_udaj(MultipartData& MPData, const QString& nazev, const QString& hodnota);

} // namespace vidorka::sync
