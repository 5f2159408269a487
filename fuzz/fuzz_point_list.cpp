// The point-list reader: the stored text as it is, read by the fast reader of the written form
// and checked against a reading of the whole document; both must give the same answer.
#include "utils/point_list.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool same(const QVector<GeoPoint> &a, const QVector<GeoPoint> &b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::signbit(a[i].lat) != std::signbit(b[i].lat) || std::signbit(a[i].lon) != std::signbit(b[i].lon) ||
            !(a[i] == b[i]))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1 << 20))
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto fast = PointList::read(text);
    const auto whole = PointList::readDocument(text);
    if (fast.has_value() != whole.has_value() || (fast && !same(*fast, *whole)))
        std::abort();
    return 0;
}
