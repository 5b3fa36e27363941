#include "core/xls/OleFile.h"

#include <QIODevice>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <memory>
#include <mutex>

namespace vidorka::xls {

namespace {

void initGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

struct GObjectUnref
{
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectUnref>;

} // namespace

std::optional<QByteArray> workbookStream(const QByteArray& file, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    initGsf();
    GPtr<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()), file.size(), FALSE));
    GError* gerror = nullptr;
    GPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &gerror));
    if (gerror)
        g_error_free(gerror);
    if (!ole)
        return fail(QStringLiteral("not an Excel 97–2003 workbook (no OLE2 compound file)"));

    int workbook = -1, book = -1;
    bool encrypted = false;
    const int children = gsf_infile_num_children(ole.get());
    for (int i = 0; i < children; ++i) {
        const char* name = gsf_infile_name_by_index(ole.get(), i);
        if (!name)
            continue;
        if (qstricmp(name, "Workbook") == 0)
            workbook = i;
        else if (qstricmp(name, "Book") == 0)
            book = i;
        else if (qstrcmp(name, "EncryptedPackage") == 0)
            encrypted = true;
    }
    if (workbook < 0 && book < 0) {
        return fail(encrypted ? QStringLiteral("the workbook is password-protected")
                              : QStringLiteral("not an Excel 97–2003 workbook (no workbook stream)"));
    }
    GPtr<GsfInput> stream(gsf_infile_child_by_index(ole.get(), workbook >= 0 ? workbook : book));
    if (!stream)
        return fail(QStringLiteral("the workbook is damaged"));
    const gsf_off_t size = gsf_input_size(stream.get());
    // A stream cannot be larger than the file that holds it.
    if (size < 0 || size > file.size())
        return fail(QStringLiteral("the workbook is damaged"));
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (size > 0 && !gsf_input_read(stream.get(), size_t(size), reinterpret_cast<guint8*>(bytes.data())))
        return fail(QStringLiteral("the workbook is damaged or incomplete"));
    return bytes;
}

bool writeCompoundFile(QIODevice& device, QByteArrayView stream, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    initGsf();
    GPtr<GsfOutput> memory(gsf_output_memory_new());
    GPtr<GsfOutfile> ole(gsf_outfile_msole_new(memory.get()));
    if (!ole)
        return fail(QStringLiteral("cannot create the compound file"));
    GPtr<GsfOutput> child(gsf_outfile_new_child(ole.get(), "Workbook", FALSE));
    bool ok = child && gsf_output_write(child.get(), size_t(stream.size()),
                                        reinterpret_cast<const guint8*>(stream.data()));
    if (child)
        ok = gsf_output_close(child.get()) && ok;
    // Closing the compound file also closes the memory output under it.
    ok = gsf_output_close(GSF_OUTPUT(ole.get())) && ok;
    if (!ok)
        return fail(QStringLiteral("cannot build the compound file"));

    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    const qint64 size = qint64(gsf_output_size(memory.get()));
    if (!bytes || device.write(reinterpret_cast<const char*>(bytes), size) != size)
        return fail(device.errorString());
    return true;
}

} // namespace vidorka::xls
