#pragma once
#include <QString>

// Qt's own standard texts (dialog buttons and the like) for a language code such as "cs": the path
// of the installed qtbase_<code>.qm, for a QTranslator. Empty when Qt has no such file.
QString qtBaseTranslationFile(const QString &languageCode);
