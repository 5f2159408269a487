#pragma once
// Writing whole buffers and naming why a write failed. A short write sets no error on a Qt
// device (its text would read "Unknown error"); the rest is written again, so the call that
// fails is the one that carries the system's reason ("No space left on device").
#include <QByteArray>
#include <QString>

class QFileDevice;
class QIODevice;

namespace WriteErrors {

// Writes all `size` bytes; false when the device refuses some of them.
bool writeAll(QIODevice &out, const char *data, qint64 size);
inline bool writeAll(QIODevice &out, const QByteArray &bytes) { return writeAll(out, bytes.constData(), bytes.size()); }

// Flushes a buffered file. A flush that writes part of the buffer fails without a reason;
// the next attempt is the one that meets the error and names it.
bool flushAll(QFileDevice &file);

// Why the last operation on `device` failed: the device's own error text when it has one, else
// the system's text of the error code of the last failed write on this thread.
QString reason(const QIODevice &device);

}  // namespace WriteErrors
