#include "sync/Multipart.h"

#include <QRandomGenerator>

namespace vidorka::sync {

namespace {

// A name inside a quoted header parameter: quotes and line breaks would end the header early.
QByteArray headerParameter(const QString& text)
{
    QByteArray out = text.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "");
    out.replace('\n', "");
    return out;
}

} // namespace

MultipartData::MultipartData()
{
    // Random enough that no poster or JSON text holds it by chance.
    QByteArray random(24, '\0');
    QRandomGenerator::system()->generate(random.begin(), random.end());
    m_boundary = "----------VidorkaBoundary" + random.toHex();
}

void MultipartData::addField(const QString& name, const QString& value)
{
    m_parts += "--" + m_boundary + "\r\n";
    m_parts += "Content-Disposition: form-data; name=\"" + headerParameter(name) + "\"\r\n";
    m_parts += "Content-Type: text/plain; charset=utf-8\r\n";
    m_parts += "Content-Transfer-Encoding: 8bit\r\n\r\n";
    m_parts += value.toUtf8();
    m_parts += "\r\n";
}

void MultipartData::addFile(const QString& name, const QString& fileName, const QByteArray& contentType,
                            const QByteArray& bytes)
{
    m_parts += "--" + m_boundary + "\r\n";
    m_parts += "Content-Disposition: form-data; name=\"" + headerParameter(name) + "\"; filename=\"" +
               headerParameter(fileName) + "\"\r\n";
    m_parts += "Content-Type: " + contentType + "\r\n";
    m_parts += "Content-Transfer-Encoding: binary\r\n\r\n";
    m_parts += bytes;
    m_parts += "\r\n";
}

QByteArray MultipartData::body() const
{
    // One copy: an upload with every poster runs to hundreds of megabytes.
    QByteArray out;
    out.reserve(m_parts.size() + m_boundary.size() + 6);
    out += m_parts;
    out += "--";
    out += m_boundary;
    out += "--\r\n";
    return out;
}

void MultipartData::reserve(qsizetype bytes)
{
    m_parts.reserve(bytes);
}

QByteArray MultipartData::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

void Pridat_udaj(MultipartData& MPData, const QString& nazev, const QString& hodnota)
{
    MPData.addField(nazev, hodnota);
}

} // namespace vidorka::sync
