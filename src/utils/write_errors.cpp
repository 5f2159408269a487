/*
 * Writes and flushes Qt devices while keeping enough to name a failure. writeAll loops over
 * partial writes, and on a write that makes no progress it records errno in a per-thread slot.
 * reason prefers the device's own error text and otherwise turns that recorded code into the
 * system message.
 */
#include "utils/write_errors.h"

#include <QFileDevice>
#include <cerrno>
#include <cstring>

namespace WriteErrors {

namespace {
// Per thread, so reason sees only failures of writes made on its own thread.
thread_local int lastWriteErrno = 0;
}

bool writeAll(QIODevice &out, const char *data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        // Cleared first, so the code recorded on failure belongs to this write.
        errno = 0;
        const qint64 n = out.write(data + done, size - done);
        if (n <= 0) {
            lastWriteErrno = errno;
            return false;
        }
        done += n;
    }
    return true;
}

bool flushAll(QFileDevice &file) {
    // Up to three attempts; false only when all three fail.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (file.flush())
            return true;
    return false;
}

QString reason(const QIODevice &device) {
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    const bool deviceSaysWhy = file ? file->error() != QFileDevice::NoError : !device.errorString().isEmpty();
    const QString own = device.errorString();
    // Qt's text for "no error recorded"; the code of the failed write says more.
    if (deviceSaysWhy && !own.isEmpty() && own != QLatin1String("Unknown error"))
        return own;
    if (lastWriteErrno != 0)
        return QString::fromLocal8Bit(std::strerror(lastWriteErrno));
    return own.isEmpty() ? QStringLiteral("Unknown error") : own;
}

}  // namespace WriteErrors
