#pragma once
// The import page's icon names: the Debian icon font predates a few newer ligatures.
#include <QString>

#include "utils/icon_font.h"

namespace ImportIcons {
inline QString named(const char *name, const char *fallback) {
    const QString n = QString::fromLatin1(name);
    return IconFont::hasIcon(n) ? n : QString::fromLatin1(fallback);
}
inline QString route() { return named("route", "timeline"); }
inline QString upload() { return named("upload", "file_upload"); }
}  // namespace ImportIcons
