/*
 * Builds each error's display text once, prefixing the message with its kind; what() returns the
 * stored UTF-8 copy.
 */
#include "utils/errors.h"

KelmoraError::KelmoraError(const QString &displayText)
    : m_text(displayText), m_utf8(displayText.toUtf8()) {}

GeneralException::GeneralException(const QString &message)
    : KelmoraError(QStringLiteral("Exception: ") + message), m_message(message) {}

FormatException::FormatException(const QString &message)
    : KelmoraError(message.isEmpty() ? QStringLiteral("FormatException")
                                     : QStringLiteral("FormatException: ") + message) {}

StateError::StateError(const QString &message)
    : KelmoraError(QStringLiteral("Bad state: ") + message) {}
