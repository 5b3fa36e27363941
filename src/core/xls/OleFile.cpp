#include "core/xls/OleFile.h"

#include <QIODevice>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-impl.h>
#include <gsf/gsf-output.h>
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

// A libgsf output that writes straight to a QIODevice, so the compound file is never held whole
// in memory.
struct DeviceOutput
{
    GsfOutput base;
    QIODevice* device;
    bool failed;
};
struct DeviceOutputClass
{
    GsfOutputClass base;
};

G_DEFINE_TYPE(DeviceOutput, device_output, GSF_OUTPUT_TYPE)

// After a failed write the rest is dropped but reported as written: libgsf's writer can loop on
// a failing output while it finishes the file, and the failure is reported once it is done.
gboolean deviceOutputWrite(GsfOutput* output, size_t size, const guint8* data)
{
    DeviceOutput* self = reinterpret_cast<DeviceOutput*>(output);
    if (!self->failed)
        self->failed = self->device->write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size);
    return TRUE;
}

gboolean deviceOutputSeek(GsfOutput* output, gsf_off_t offset, GSeekType whence)
{
    gsf_off_t position = offset;
    if (whence == G_SEEK_CUR)
        position += output->cur_offset;
    else if (whence == G_SEEK_END)
        position += output->cur_size;
    DeviceOutput* self = reinterpret_cast<DeviceOutput*>(output);
    if (!self->failed)
        self->failed = !self->device->seek(position);
    return TRUE;
}

// The device belongs to the caller, who commits or discards it.
gboolean deviceOutputClose(GsfOutput*)
{
    return TRUE;
}

void device_output_init(DeviceOutput* output)
{
    output->device = nullptr;
    output->failed = false;
}

void device_output_class_init(DeviceOutputClass* klass)
{
    GsfOutputClass* output = GSF_OUTPUT_CLASS(klass);
    output->Write = deviceOutputWrite;
    output->Seek = deviceOutputSeek;
    output->Close = deviceOutputClose;
}

} // namespace

bool withWorkbookStream(QByteArrayView file, const std::function<void(QByteArrayView)>& use, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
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
    // Without a buffer of ours libgsf hands out its own, sparing a copy of a large stream.
    const guint8* bytes = size > 0 ? gsf_input_read(stream.get(), size_t(size), nullptr) : nullptr;
    if (size > 0 && !bytes)
        return fail(QStringLiteral("the workbook is damaged or incomplete"));
    use(QByteArrayView(bytes, qsizetype(size)));
    return true;
}

bool writeCompoundFile(QIODevice& device, const std::function<bool(const ByteSink&)>& content, QString* error)
{
    initGsf();
    GPtr<DeviceOutput> sink(static_cast<DeviceOutput*>(g_object_new(device_output_get_type(), nullptr)));
    sink->device = &device;
    GPtr<GsfOutfile> ole(gsf_outfile_msole_new(GSF_OUTPUT(sink.get())));
    GPtr<GsfOutput> child(ole ? gsf_outfile_new_child(ole.get(), "Workbook", FALSE) : nullptr);
    if (!child) {
        if (error)
            *error = QStringLiteral("cannot create the compound file");
        return false;
    }
    const ByteSink toStream = [&child, &sink](QByteArrayView bytes) {
        return gsf_output_write(child.get(), size_t(bytes.size()),
                                reinterpret_cast<const guint8*>(bytes.data())) &&
               !sink->failed;
    };
    bool ok = content(toStream);
    ok = gsf_output_close(child.get()) && ok;
    // Closing the compound file also closes the output under it.
    ok = gsf_output_close(GSF_OUTPUT(ole.get())) && ok && !sink->failed;
    if (!ok && error && error->isEmpty())
        *error = device.errorString().isEmpty() ? QStringLiteral("cannot write the workbook")
                                                : device.errorString();
    return ok;
}

} // namespace vidorka::xls
